#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orv {

std::optional<std::string> getEnv(const char* name);
std::string currentDirectory();
// The id of this process (written into lock and busy flags).
long currentProcessId();

// Starts a program with an argument vector (never through a shell) and waits for it.
// Returns its exit status, or -1 when it could not be started or did not exit normally.
int runProgram(const std::vector<std::string>& argv);

}  // namespace orv

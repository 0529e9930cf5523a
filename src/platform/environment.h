#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

std::optional<std::string> getEnv(const char* name);
std::string currentDirectory();
// The id of this process (written into lock and busy flags).
long currentProcessId();

// Starts a program with an argument vector (never through a shell) and waits for it.
// Returns its exit status, or -1 when it could not be started or did not exit normally.
int runProgram(const std::vector<std::string>& argv);
// The same, with what the program writes to its standard output and error handed to
// `onLine` one line at a time (ends CR, LF or CR LF; empty lines dropped; a line is cut
// into pieces of at most 4096 bytes) instead of reaching ours. Its standard input is
// /dev/null, so that it never waits for an answer.
int runProgramCollectingOutput(const std::vector<std::string>& argv,
                               const std::function<void(std::string_view line)>& onLine);

}  // namespace orv

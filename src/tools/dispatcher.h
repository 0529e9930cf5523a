#pragma once
#include <string>
#include <vector>

#include "tools/command.h"

namespace orv {

// The whole orvtools run for an argument vector (program name first); returns the exit status.
int orvtoolsMain(const std::vector<std::string>& argv);

// The command that the first argument selects, or nullptr (help).
CommandFunction selectCommand(const std::string& firstArgument);

void printHelp();
// "\nThe %s command takes no parameters\n\n"
void printNoParameters(const char* commandWord);

}  // namespace orv

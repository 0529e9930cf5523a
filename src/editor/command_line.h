#pragma once
#include <string>
#include <vector>

namespace orv::editor {

struct CommandLine {
  bool carryOn = true;      // false: the help or an error was printed and orvconf ends with 0
  bool forceMono = false;
  bool forceColour = false;
};

// Reads the switches /M /C /D /S /? (or with "-"); prints the help or the invalid-parameter
// lines when an argument calls for them.
CommandLine parseCommandLine(const std::vector<std::string>& args);

void printHelp();

}  // namespace orv::editor

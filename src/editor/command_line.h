#pragma once
#include <string>
#include <vector>

namespace orv::editor {

// The configuration as text, without the full screen (text_commands.h).
enum class TextAction { none, exportText, importText, checkText };

struct CommandLine {
  bool carryOn = true;      // false: the help or an error was printed and orvconf ends with 0
  int status = 0;           // then: 243 for a line it cannot act on
  TextAction textAction = TextAction::none;
  std::string textFile;     // the file of --export, --import or --check; "-" for stdout or stdin
  bool forceMono = false;
  bool forceColour = false;
};

// Reads the switches /M /C /D /S /? (or with "-"); prints the help or the invalid-parameter
// lines when an argument calls for them. "--export FILE", "--import FILE" and "--check FILE"
// stand alone.
CommandLine parseCommandLine(const std::vector<std::string>& args);

void printHelp();

}  // namespace orv::editor

#include "editor/command_line.h"

#include "editor/editor_session.h"
#include "foundation/format.h"
#include "platform/console.h"

namespace orv::editor {

void printHelp() {
  consoleOut(strprintf("[  %s  ]\n", kProgramTitle));
  consoleOut("\n");
  consoleOut("ORVCONF can take one of the following parameters: \n");
  consoleOut("\n");
  consoleOut("   ORVCONF /M /C /D /S /?\n");
  consoleOut("\n");
  consoleOut("where:\n");
  consoleOut("\n");
  consoleOut("       /M           Force 'mono' color set\n");
  consoleOut("       /C           Force 'color' color set\n");
  consoleOut("       /D           Force direct screen writes\n");
  consoleOut("       /S           Force CGA snow elimination\n");
  consoleOut("       /?           This help\n");
  consoleOut("\n");
}

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  for (const std::string& arg : args) {
    if (arg.empty() || arg[0] == '?') {
      printHelp();
      result.carryOn = false;
      return result;
    }
    if (arg[0] != '-' && arg[0] != '/') {
      consoleOut(strprintf("  Invalid command line parameter : %s\n", arg.c_str()));
      consoleOut("  Type ORVCONF /? for help.\n");
      result.carryOn = false;
      return result;
    }
    char letter = arg.size() > 1 ? static_cast<char>(arg[1] & ~0x20) : '\0';
    switch (letter) {
      case 'M': result.forceMono = true; break;
      case 'C': result.forceColour = true; break;
      case 'D':
      case 'S': break;  // screen writing methods of the old adapters; nothing to choose here
      default:
        printHelp();
        result.carryOn = false;
        return result;
    }
  }
  return result;
}

}  // namespace orv::editor

#include "editor/command_line.h"

#include "editor/editor_session.h"
#include "foundation/errors.h"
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

namespace {

// "--export FILE" and its siblings; false when the line is not one of them.
bool parseTextAction(const std::vector<std::string>& args, CommandLine& result) {
  static const std::pair<const char*, TextAction> actions[] = {
      {"--export", TextAction::exportText}, {"--import", TextAction::importText}, {"--check", TextAction::checkText}};
  if (args.empty()) return false;
  for (const auto& [name, action] : actions) {
    if (args[0] != name) continue;
    if (args.size() != 2 || args[1].empty()) {
      consoleErr(strprintf("  orvconf %s takes one file name (- for standard %s).\n", name,
                           action == TextAction::exportText ? "output" : "input"));
      result.carryOn = false;
      result.status = static_cast<int>(ErrorCode::commandLine);
    } else {
      result.textAction = action;
      result.textFile = args[1];
    }
    return true;
  }
  return false;
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
  CommandLine result;
  if (parseTextAction(args, result)) return result;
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

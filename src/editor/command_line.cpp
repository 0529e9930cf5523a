/*
 * Turns orvconf's arguments into a CommandLine and prints whatever they ask for on the way.
 * parseCommandLine tries three readings in order: a text action as the first argument
 * (parseTextAction), then the help and version requests of infoRequest, then each argument as a
 * switch. The first reading that applies decides. Help, version, the short help and any refused
 * argument set carryOn to false so the caller stops, and only the refusals also set the
 * command-line error status.
 */
#include "editor/command_line.h"

#include "editor/editor_session.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/program_info.h"
#include "platform/console.h"

namespace orv::editor {

// The short help, shown for an argument that starts with '?', for /? and for any switch letter
// that is not recognised.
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

// The long text, printed when infoRequest reports a help request; printHelp is the short one.
void printUsage() {
  consoleOut(
      "Usage: orvconf [/C | /M] [/?]\n"
      "       orvconf --export FILE | --check FILE | --import FILE\n"
      "       orvconf --help | --version\n\n"
      "The full-screen editor of the ORVEX configuration: ORVEX.CF, the echo areas (ORVEX.AR,\n"
      "ORVEX.AX) and the nodes (ORVEX.ND). It needs a terminal of at least 80 columns and 25\n"
      "lines.\n\n"
      "       /M, -M       Force the 'mono' colour set\n"
      "       /C, -C       Force the 'colour' colour set\n"
      "       /D, /S       Accepted and ignored (screen writing of old display adapters)\n"
      "       /?           The short help\n"
      "       --export FILE  Write the whole configuration as one text file (- for stdout)\n"
      "       --check FILE   Check such a text and report every problem; change nothing\n"
      "       --import FILE  Check the text and, without problems, write the configuration\n\n"
      "The files are kept in the directory named by the environment variable ORVEX, or in the\n"
      "current directory when ORVEX is not set; when ORVEX names a directory that does not\n"
      "exist, orvconf asks before it works in the current directory. FD chooses the mailer\n"
      "style of a new configuration.\n\n"
      "Exit status: 0 normal end, 243 for a command line it cannot act on, 1 without a usable\n"
      "terminal; see orvconf(1) for the others.\n");
}

namespace {

// "--export FILE" and its siblings; false when the line is not one of them.
bool parseTextAction(const std::vector<std::string>& args, CommandLine& result) {
  static const std::pair<const char*, TextAction> actions[] = {
      {"--export", TextAction::exportText}, {"--import", TextAction::importText}, {"--check", TextAction::checkText}};
  if (args.empty()) return false;
  for (const auto& [name, action] : actions) {
    if (args[0] != name) continue;
    // A matching name claims the whole command line. It takes exactly one more argument, so
    // "--check" alone, "--check a b" and an empty file name are refused, yet true is still
    // returned so no other reading is tried.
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
  switch (infoRequest(args, true)) {
    case InfoRequest::help:
      printUsage();
      result.carryOn = false;
      return result;
    case InfoRequest::version:
      consoleOut(versionText("orvconf"));
      result.carryOn = false;
      return result;
    case InfoRequest::none: break;
  }
  for (const std::string& arg : args) {
    // An argument beginning with '?' is a help request, not an error, so the status stays 0.
    if (!arg.empty() && arg[0] == '?') {
      printHelp();
      result.carryOn = false;
      return result;
    }
    if (arg.empty() || (arg[0] != '-' && arg[0] != '/')) {
      consoleOut(strprintf("  Invalid command line parameter : %s\n", arg.c_str()));
      consoleOut("  Type ORVCONF /? for help.\n");
      result.carryOn = false;
      result.status = static_cast<int>(ErrorCode::commandLine);
      return result;
    }
    // Clearing bit 0x20 upper-cases an ASCII letter, so "-m" and "/M" both give 'M'; a lone "/"
    // gives '\0' and lands in the default case.
    char letter = arg.size() > 1 ? static_cast<char>(arg[1] & ~0x20) : '\0';
    switch (letter) {
      case 'M': result.forceMono = true; break;
      case 'C': result.forceColour = true; break;
      case 'D':
      case 'S': break;  // screen writing methods of the old adapters; nothing to choose here
      default:
        printHelp();
        result.carryOn = false;
        // '?' is not turned into a letter above, so "/?" reaches the default case like an unknown
        // switch; this test lets only "/?" or "-?" end without the error status.
        if (arg.size() < 2 || arg[1] != '?') result.status = static_cast<int>(ErrorCode::commandLine);
        return result;
    }
  }
  return result;
}

}  // namespace orv::editor

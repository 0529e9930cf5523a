/*
 * Runs one orvtools command per call. It answers --help and --version, picks the command from the
 * first letters of the first argument and shows the command list when none matches. Only then does
 * it load the configuration and run the command. After MOVE or SORT return non-zero, and always
 * after PACK, it runs INDEX, plus LINK after SORT, as chained runs without switches, and then
 * saves the configuration. orvtoolsMain turns ProgramExit exceptions into the exit status.
 * CommandSet lets a caller substitute its own functions.
 */
#include "tools/dispatcher.h"

#include <new>

#include "foundation/addresses.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/program_info.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "tools/switches.h"

namespace orv {
namespace {
// Shown in the banner that every command run prints.
const char* const programTitle = "ORVTOOLS  -  Version 1.21";

// Returns NUL past the end, so a word that is too short, such as "I" or "NO", falls to the nullptr
// cases.
char letterAt(const std::string& text, std::size_t index) {
  return index < text.size() ? upperAscii(text[index]) : '\0';
}

void printBanner() {
  // The banner goes to standard error, the blank line behind it to standard output.
  consoleErr(strprintf("[  %s  ]\n", programTitle));
  consoleOut("\n");
}

// --help: how to call orvtools, for a Linux user who has not set anything up yet.
void printUsage() {
  consoleOut(
      "Usage: orvtools COMMAND [SWITCH...]\n"
      "       orvtools --help | --version\n\n"
      "Maintenance of the Hudson message base beside the ORVEX mail processor, one command\n"
      "per run. A command is chosen by its first letters, in any case; a switch is /X or -X\n"
      "with its value written directly behind the letter (/D14).\n");
  printHelp();
  consoleOut(
      "\n\"orvtools COMMAND /?\" shows the switches of a command. The configuration (ORVEX.CF\n"
      "and the other ORVEX.* files) is read from the directory named by the environment\n"
      "variable ORVEX, or from the current directory when ORVEX is not set.\n\n"
      "Exit status: 0 when the command did its work (or help was asked for), 1 when CHECK\n"
      "found something, 243 for a command line it cannot act on, 242 and 244 to 255 for\n"
      "fatal errors. See orvtools(1).\n");
}

int runOrvtools(const std::vector<std::string>& argv, const CommandSet& commands) {
  // argv[0] is the program name; with no arguments the first word is empty.
  std::string first = argv.size() < 2 ? std::string() : argv[1];
  switch (infoRequest({first}, true)) {
    case InfoRequest::help: printUsage(); return 0;
    case InfoRequest::version: consoleOut(versionText("orvtools")); return 0;
    case InfoRequest::none: break;
  }
  // Help and version output are printed before this point and leave the screen as it was.
  clearScreen();
  // The command list needs no configuration: a new user gets it before setting one up.
  CommandFunction command = selectCommand(first, commands);
  if (!command) {
    printBanner();
    // No argument or an explicit usage request ends with status 0. An unknown word is named and
    // ends with the command-line error code.
    bool asked = argv.size() < 2 || asksForUsage(first);
    if (!asked) consoleOut(strprintf("  Unknown command: %s\n", first.c_str()));
    printHelp();
    return asked ? 0 : static_cast<int>(ErrorCode::commandLine);
  }
  // Configuration is loaded only after a command was chosen.
  prepareEnvironment();
  clearBreak();
  loadConfig();
  printBanner();
  setSeveralZones(hasSeveralZones());
  // Every argument after the command word is handed to the command as a switch.
  CommandContext context{argv[1], std::vector<std::string>(argv.begin() + 2, argv.end()), true};
  int result = command(context);
  // Follow-up runs see the same command word but no switches.
  CommandContext chained{argv[1], {}, false};
  // The return value decides the chaining. MOVE and SORT reindex only when they changed the base,
  // and PACK reindexes every time.
  if (command == commands.move && result != 0) {
    commands.index(chained);
  } else if (command == commands.pack) {
    commands.index(chained);
  } else if (command == commands.sort && result != 0) {
    commands.index(chained);
    commands.link(chained);
  }
  // The configuration is saved even for CHECK, whose own result becomes the exit status instead.
  int saved = saveConfig();
  // CHECK's result is its status: 1 when it found something.
  return command == commands.check ? result : saved;
}
}  // namespace

const CommandSet& builtInCommands() {
  // Built once. The order must follow the CommandSet fields: importMail first, check last.
  static const CommandSet commands{runImport, runIndex, runKill, runLink, runMove, runNolink, runNotify,
                                   runPack,   runPost,  runRecover, runSend, runSort, runStat, runCheck};
  return commands;
}

CommandFunction selectCommand(const std::string& first, const CommandSet& commands) {
  switch (letterAt(first, 0)) {
    case 'C': return commands.check;
    case 'I':
      if (letterAt(first, 1) == 'M') return commands.importMail;
      if (letterAt(first, 1) == 'N') return commands.index;
      return nullptr;
    case 'K': return commands.kill;
    case 'L': return commands.link;
    case 'M': return commands.move;
    case 'N':
      if (letterAt(first, 2) == 'L') return commands.nolink;
      if (letterAt(first, 2) == 'T') return commands.notify;
      return nullptr;
    case 'P':
      if (letterAt(first, 1) == 'A') return commands.pack;
      if (letterAt(first, 1) == 'O') return commands.post;
      return nullptr;
    case 'R': return commands.recover;
    case 'S':
      if (letterAt(first, 1) == 'E') return commands.send;
      if (letterAt(first, 1) == 'O') return commands.sort;
      if (letterAt(first, 1) == 'T') return commands.stat;
      return nullptr;
    default: return nullptr;
  }
}

void printHelp() {
  consoleOut(
      "\nThe program recognizes the following commands: \n"
      "   ?               This help\n"
      "   CHECK           Check configuration, message base and outbound\n"
      "   IMPORT          Import net mail to net mail board\n"
      "   INDEX           Rebuild index files\n"
      "   KILL            Kill messages per area/board\n"
      "   LINK            Link messages and replies\n"
      "   MOVE            Move messages from one board to another\n"
      "   NOLINK          Show areas with 0 or 1 link(s)\n"
      "   NOTIFY          Notify system(s) of echo areas linked\n"
      "   PACK            Pack message base\n"
      "   POST            Post message in area/board\n"
      "   RECOVER         Undelete messages (if PACK hasn't been run)\n"
      "   SEND            Send a file to another system\n"
      "   SORT            Sort message base in date/time order\n"
      "   STAT            Generate echo mail statistics report\n");
}

void printNoParameters(const char* commandWord, const std::string& firstArgument) {
  // Printed before endAfterUsage is given the first argument.
  consoleOut(strprintf("\nThe %s command takes no parameters\n\n", commandWord));
  endAfterUsage(firstArgument);
}

int orvtoolsMain(const std::vector<std::string>& argv, const CommandSet& commands) {
  // The bad_alloc handler sits inside the outer try, so a ProgramExit raised from fatalError is
  // also turned into a status.
  try {
    try {
      return runOrvtools(argv, commands);
    } catch (const std::bad_alloc&) {
      fatalError(ErrorCode::noMemory, "");
    }
  } catch (const ProgramExit& exit) {
    // closeLog runs before the status is returned.
    closeLog();  // a usage exit inside a command may leave its log open
    return exit.status;
  }
}

}  // namespace orv

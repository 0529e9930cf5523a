#include "tools/dispatcher.h"

#include "foundation/addresses.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"

namespace orv {
namespace {
const char* const programTitle = "ORVTOOLS  -  Version 1.21";

char letterAt(const std::string& text, std::size_t index) {
  return index < text.size() ? upperAscii(text[index]) : '\0';
}
}  // namespace

CommandFunction selectCommand(const std::string& first) {
  switch (letterAt(first, 0)) {
    case 'I':
      if (letterAt(first, 1) == 'M') return runImport;
      if (letterAt(first, 1) == 'N') return runIndex;
      return nullptr;
    case 'K': return runKill;
    case 'L': return runLink;
    case 'M': return runMove;
    case 'N':
      if (letterAt(first, 2) == 'L') return runNolink;
      if (letterAt(first, 2) == 'T') return runNotify;
      return nullptr;
    case 'P':
      if (letterAt(first, 1) == 'A') return runPack;
      if (letterAt(first, 1) == 'O') return runPost;
      return nullptr;
    case 'R': return runRecover;
    case 'S':
      if (letterAt(first, 1) == 'E') return runSend;
      if (letterAt(first, 1) == 'O') return runSort;
      if (letterAt(first, 1) == 'T') return runStat;
      return nullptr;
    default: return nullptr;
  }
}

void printHelp() {
  consoleOut(
      "\nThe program recognizes the following commands: \n"
      "   ?               This help\n"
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

void printNoParameters(const char* commandWord) {
  consoleOut(strprintf("\nThe %s command takes no parameters\n\n", commandWord));
}

int orvtoolsMain(const std::vector<std::string>& argv) {
  try {
    clearScreen();
    prepareEnvironment();
    clearBreak();
    loadConfig();
    consoleErr(strprintf("[  %s  ]\n", programTitle));
    setSeveralZones(hasSeveralZones());
    consoleOut("\n");
    if (argv.size() < 2) {
      printHelp();
      return 0;
    }
    CommandFunction command = selectCommand(argv[1]);
    if (!command) {
      printHelp();
      return 0;
    }
    CommandContext context{argv[1], std::vector<std::string>(argv.begin() + 2, argv.end()), true};
    int result = command(context);
    CommandContext chained{argv[1], {}, false};
    if (command == runMove && result != 0) {
      runIndex(chained);
    } else if (command == runPack) {
      runIndex(chained);
    } else if (command == runSort && result != 0) {
      runIndex(chained);
      runLink(chained);
    }
    return saveConfig();
  } catch (const ProgramExit& exit) {
    return exit.status;
  }
}

}  // namespace orv

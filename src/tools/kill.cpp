// KILL: marks messages of the base deleted, in one board or all of them, by count, by age or
// by the limits of each board's area; /K also purges old ARCmail attaches and /P packs the
// base afterwards. The headers are rewritten through the base swap, or in place when the disk
// has no room for a copy (see tools/kill_scan.h).
#include <optional>

#include "config/area_table.h"
#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/message_base.h"
#include "platform/console.h"
#include "tools/arcmail_purge.h"
#include "tools/command.h"
#include "tools/kill_scan.h"
#include "tools/switches.h"

namespace orv {
namespace {

struct KillOptions {
  std::string areaName;
  KillSelection selection;
  std::uint16_t arcmailDays = 0;
  bool packAfterwards = false;
};

[[noreturn]] void printKillHelp(const std::string& cause) {
  consoleOut(
      "\nThe KILL command takes the following parameters: \n\n"
      "    KILL /A<area> /B<board> /N<n> /D<d> /P /U /?\n\nwhere:\n\n");
  consoleOut(
      "       /A<area>            name of Area to kill\n"
      "       /B<board>           board number to kill\n"
      "       /N<n>               number of messages to leave in each board\n"
      "       /D<d>               keep messages younger than d days\n");
  consoleOut("       /K<d>               kill ARCmail older than d days\n");
  consoleOut(
      "       /P                  run ORVTOOLS PACK if any messages killed\n"
      "       /U                  use default info given in ORVCONF\n"
      "       /?                  this help\n\n");
  consoleOut(
      "Specify only ONE of /A<area> or /B<board>\n"
      "if /D<d> /N<n> and /U are not given, ALL messages will be killed\n");
  endAfterUsage(cause);
}

KillOptions parseKillSwitches(const std::vector<std::string>& arguments) {
  if (arguments.empty()) printKillHelp("");
  KillOptions options;
  KillSelection& selection = options.selection;
  for (const std::string& argument : arguments) {
    std::string value;
    switch (parseSwitch("ABDKNPU?", upperCased(argument), &value)) {
      case 'A': options.areaName = value; break;
      case 'B': selection.board = decimalSwitchValue(value); break;
      case 'D': selection.keepDays = decimalSwitchValue(value); break;
      case 'K': options.arcmailDays = decimalSwitchValue(value); break;
      case 'N': selection.keepCount = decimalSwitchValue(value); break;
      case 'P': options.packAfterwards = true; break;
      case 'U': selection.useAreaSettings = true; break;
      default: printKillHelp(argument);
    }
  }
  return options;
}

// The board to purge and the name shown for it; an area that is not found, or passes its
// mail through without a board, ends the run with 243.
std::string settleBoard(KillOptions& options, AreaTable& areas) {
  AreaRecord area;
  KillSelection& selection = options.selection;
  if (!options.areaName.empty()) {
    if (!areas.findAreaByName(options.areaName, area) || area.board == 0) {
      consoleOut("  Area specified not found, or is passthrough\n\n");
      throw ProgramExit{243};
    }
    selection.board = area.board;
    return options.areaName;
  }
  if (selection.board == config().badBoard) return "Bad Message Board";
  if (selection.board == config().dupeBoard) return "Dupe Message Board";
  if (selection.board <= 0xFF && areas.findAreaByBoard(static_cast<std::uint8_t>(selection.board), area)) {
    return fieldText(area.areaName);
  }
  return {};
}

// The limits of every board that an active area holds, read once for the whole scan.
void readBoardLimits(KillSelection& selection, AreaTable& areas) {
  AreaRecord area;
  for (int board = 1; board <= 0xFF; ++board) {
    if (!areas.findAreaByBoard(static_cast<std::uint8_t>(board), area)) continue;
    selection.boardLimits[static_cast<std::size_t>(board)] = {true, area.keepMessages, area.keepDays};
  }
}

// The whole base goes when nothing narrows the selection; only "y" or "Y" lets that happen.
void confirmWholePurge() {
  consoleOut("  You are about to purge the entire message base\n  Are you sure you wish to do this? [y/N] ");
  int key = readKey();
  consoleOut("\n\n");
  if (key != 'y' && key != 'Y') throw ProgramExit{0};
}

void printStartLine(const KillSelection& selection, const std::string& name) {
  std::string line;
  if (selection.useAreaSettings) {
    line = "Killing messages according to info in ORVCONF ...";
  } else if (selection.board == 0) {
    line = "Killing messages in all boards ...";
  } else {
    line = strprintf("Killing messages in board %u (%s) ...", selection.board, name.empty() ? "no name" : name.c_str());
  }
  consoleOut("  " + line + " ");
  logMessage(logOnly, "%s", line.c_str());
}

}  // namespace

int runKill(const CommandContext& context) {
  KillOptions options = parseKillSwitches(context.switches);
  KillSelection& selection = options.selection;
  if (options.arcmailDays != 0) {
    requireDirectory(ConfiguredDirectory::netmail);
    requireDirectory(ConfiguredDirectory::outbound);
  }

  std::optional<BaseLock> lock(std::in_place);
  BaseRecovery recovery = recoverBase(*lock);
  if (!messageBaseHasHeaders()) {
    openLog("ORVTOOLS; KILL");
    reportBaseRecovery(recovery);
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }
  bool overwrite = !enoughSpaceForCopy(openMessageBase());

  AreaTable areas;
  failOnAreaLoadResult(areas.loadAreaTable());
  std::string boardName;
  if (selection.useAreaSettings) readBoardLimits(selection, areas);
  else boardName = settleBoard(options, areas);

  openLog(overwrite ? "ORVTOOLS; KILL (Overwrite)" : "ORVTOOLS; KILL");
  reportBaseRecovery(recovery);
  if (overwrite) consoleOut("\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n");
  if (selection.board == 0 && selection.keepCount == 0 && selection.keepDays == 0 && !selection.useAreaSettings) {
    // Nobody waits for the lock while the sysop thinks it over.
    lock.reset();
    confirmWholePurge();
    lock.emplace();
    reportBaseRecovery(recoverBase(*lock));
    if (!messageBaseHasHeaders()) {
      logMessage(logNormal, "Message base empty!");
      closeLog();
      return 0;
    }
  }

  printStartLine(selection, boardName);
  KillTotals totals = killMessages(selection, overwrite, *lock);
  lock.reset();
  consoleOut("\n");
  logMessage(logNormal, "%u messages killed", totals.killed);

  if (options.arcmailDays != 0) purgeOldArcmail(options.arcmailDays);
  closeLog();

  if (options.packAfterwards && totals.killed != 0) {
    CommandContext chained{context.word, {}, false};
    runPack(chained);
    runIndex(chained);
  }
  return 0;
}

}  // namespace orv

// PACK: removes the deleted messages for good, numbers the rest 1, 2, 3 ... and carries the
// users' pointers over. In copy mode the new base is built beside the old one and swapped in
// only when it is complete, together with index files that match it (see msgbase/base_swap.h),
// so an interruption loses nothing; when the disk has no room for that, the header and text
// files are rewritten in place.
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/message_base.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tools/command.h"
#include "tools/pack_compaction.h"
#include "tools/pack_netmail.h"
#include "tools/switches.h"

namespace orv {
namespace {

struct PackOptions {
  bool keepBackups = false;
  bool renumberNetmail = false;
};

[[noreturn]] void printPackHelp() {
  consoleOut(
      "\nThe PACK command takes the following parameters: \n\n    PACK /B /R /?\n\nwhere:\n\n"
      "       /B                  make backup of MSG*.BBS files\n"
      "       /R                  renumber net mail messages\n"
      "       /?                  this help\n\n\n");
  throw ProgramExit{0};
}

PackOptions parsePackSwitches(const std::vector<std::string>& arguments) {
  PackOptions options;
  for (const std::string& argument : arguments) {
    switch (parseSwitch("BR?", upperCased(argument))) {
      case 'B': options.keepBackups = true; break;
      case 'R': options.renumberNetmail = true; break;
      default: printPackHelp();
    }
  }
  return options;
}

constexpr const char* headerBackupFileName = "MSGHDR.BAK";
constexpr const char* textBackupFileName = "MSGTXT.BAK";

// In copy mode the new users' files are work files of the swap; in overwrite mode the old
// ones are rewritten in place.
void updateUserPointers(BaseSwap* swap, const RenumberingMap& map) {
  for (const char* name : {usersFileName, lastReadFileName}) {
    std::string live = messageBaseFile(name);
    if (!isRegularFile(live)) continue;
    consoleOut(strprintf("  Updating %s ...\n", name));
    logMessage(logOnly, "Updating %s ...", name);
    std::string target = live;
    if (swap) {
      swap->createWorkFile(name);
      target = swap->workPath(name);
    }
    if (name == usersFileName) remapUsers(live, target, map);
    else remapLastRead(live, target, map);
  }
}

void packBase(const PackOptions& options, bool overwrite, const BaseRecovery& recovery, BaseLock& lock) {
  BaseSwap swap(lock, "PACK");
  CompactionFiles files;
  files.overwrite = overwrite;
  files.headerSource = messageBaseFile(headerFileName);
  files.textSource = messageBaseFile(textFileName);
  files.headerTarget = files.headerSource;
  files.textTarget = files.textSource;
  if (!overwrite) {
    swap.createWorkFile(headerFileName);
    swap.createWorkFile(textFileName);
    files.headerTarget = swap.workPath(headerFileName);
    files.textTarget = swap.workPath(textFileName);
  }
  files.spillFile = messageBaseFile(overwriteSpillFileName);

  if (overwrite) {
    openLog("ORVTOOLS; PACK (Overwrite)");
    reportBaseRecovery(recovery);
    // Text kept from an earlier run that was cut off may be the only copy left.
    if (recovery.overwriteSpillKept) fatalError(ErrorCode::writeFailed, overwriteSpillFileName);
    consoleOut("\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n\n");
  } else {
    openLog("ORVTOOLS; PACK");
    reportBaseRecovery(recovery);
    consoleOut("  Creating backup files ... \n\n");
    logMessage(logOnly, "Creating backup files ...");
  }
  consoleOut("  Packing message base ... ");
  logMessage(logOnly, "Packing message base ...");

  RenumberingMap map;
  PackTotals totals = compactMessageBase(files, map);
  if (!overwrite && !options.keepBackups) consoleOut("  Deleting backup files ...\n");
  updateUserPointers(overwrite ? nullptr : &swap, map);
  // Index files that match the new headers go in with them, so that no later failure leaves
  // an index describing the old ones.
  buildIndexFiles(overwrite ? files.headerTarget : swap.workPath(headerFileName), swap);
  for (auto [live, backup] : {std::pair{headerFileName, headerBackupFileName}, {textFileName, textBackupFileName}}) {
    if (overwrite) continue;
    if (options.keepBackups) swap.keepBackup(live, backup);
    else swap.removeWhenDone(backup);
  }
  swap.commit();
  lock.release();

  if (options.renumberNetmail) renumberNetmail(fieldText(config().netmailPath));

  consoleOut("\n");
  logMessage(logNormal, "Total old messages:       %u", totals.recordsRead);
  logMessage(logNormal, "Total new messages:       %u", totals.highestNumber);
  logMessage(logNormal, "Total deleted:            %u", totals.deleted);
  logMessage(logNormal, "Percentage of old size:   %u%%",
             static_cast<unsigned>(std::uint64_t{totals.highestNumber} * 100 / totals.recordsRead));
  closeLog();
  removeNewMailLists();
}

}  // namespace

int runPack(const CommandContext& context) {
  config().packResetCounter = 0;
  PackOptions options = parsePackSwitches(context.switches);
  BaseLock lock;
  BaseRecovery recovery = recoverBase(lock);
  if (!messageBaseHasHeaders()) {
    openLog("ORVTOOLS; PACK");
    reportBaseRecovery(recovery);
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }
  bool overwrite = false;
  {
    MessageBase base = openMessageBase();
    // The copy also writes the users' files anew beside the old ones.
    std::uint64_t usersBytes = fileSize(messageBaseFile(usersFileName)).value_or(0) +
                               fileSize(messageBaseFile(lastReadFileName)).value_or(0);
    overwrite = !enoughSpaceForCopy(base, usersBytes);
  }
  packBase(options, overwrite, recovery, lock);
  return 0;
}

}  // namespace orv

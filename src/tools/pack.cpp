// PACK: removes the deleted messages for good, numbers the rest 1, 2, 3 ... and carries the
// users' pointers over. In copy mode the new base is built beside the old one and swapped in
// only when it is complete, together with index files that match it (see msgbase/base_swap.h),
// so an interruption loses nothing; when the disk has no room for that, the header and text
// files are rewritten in place.
#include <optional>

#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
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

// Message numbers are 16 bits: a base with more live messages than that cannot be numbered
// from 1, and is refused before anything changes.
void refuseTooManyMessages(const TextPlan& plan) {
  if (plan.liveMessages <= 0xFFFF) return;
  fatalError("Too many messages to pack ->",
             strprintf("%u messages, at most 65535 can be numbered: remove %u or more with KILL first",
                       static_cast<unsigned>(plan.liveMessages), static_cast<unsigned>(plan.liveMessages - 0xFFFF)),
             static_cast<int>(ErrorCode::unknown));
}

void reportTextCuts(const TextPlan& plan) {
  for (const TextCut& cut : plan.cuts) {
    logMessage(logNormal, "Message %u (now %u): text cut from %u to %u blocks; %s", static_cast<unsigned>(cut.oldNumber),
               static_cast<unsigned>(cut.newNumber), static_cast<unsigned>(cut.headerBlocks),
               static_cast<unsigned>(cut.keptBlocks),
               cut.textFileFull ? "MSGTXT.BBS is full at block 65535"
                                : "the rest is other text or past the end of MSGTXT.BBS");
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

  openLog(overwrite ? "ORVTOOLS; PACK (Overwrite)" : "ORVTOOLS; PACK");
  reportBaseRecovery(recovery);
  // Text kept from an earlier run that was cut off may be the only copy left.
  if (overwrite && recovery.overwriteSpillKept) fatalError(ErrorCode::writeFailed, overwriteSpillFileName);
  TextPlan plan = planText(files.headerSource, files.textSource);
  refuseTooManyMessages(plan);
  // Opened now, so that a pointer file that cannot be written stops PACK before any change.
  std::optional<NetmailRenumbering> netmail;
  if (options.renumberNetmail) netmail.emplace(fieldText(config().netmailPath));

  if (overwrite) {
    consoleOut("\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n\n");
  } else {
    consoleOut("  Creating backup files ... \n\n");
    logMessage(logOnly, "Creating backup files ...");
  }
  consoleOut("  Packing message base ... ");
  logMessage(logOnly, "Packing message base ...");

  RenumberingMap map;
  PackTotals totals = compactMessageBase(files, plan, map);
  reportTextCuts(plan);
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
  // Record numbers have changed whatever happens next.
  removeNewMailLists();

  // The packed base is in place with its index, so a failure from here on leaves no index
  // that describes the old headers.
  if (netmail) netmail->run();

  consoleOut("\n");
  logMessage(logNormal, "Total old messages:       %u", totals.recordsRead);
  logMessage(logNormal, "Total new messages:       %u", totals.highestNumber);
  logMessage(logNormal, "Total deleted:            %u", totals.deleted);
  logMessage(logNormal, "Percentage of old size:   %u%%",
             static_cast<unsigned>(std::uint64_t{totals.highestNumber} * 100 / totals.recordsRead));
  closeLog();
}

}  // namespace

int runPack(const CommandContext& context) {
  config().packResetCounter = 0;
  PackOptions options = parsePackSwitches(context.switches);
  if (options.renumberNetmail) requireDirectory(ConfiguredDirectory::netmail);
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

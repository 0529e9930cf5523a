// PACK: removes the deleted messages for good, numbers the rest 1, 2, 3 ... and carries the
// users' pointers over. In copy mode the new base is built beside the old one and written into
// it through the journal only when it is complete, together with index files that match it
// (see msgbase/base_swap.h), so an interruption loses nothing; when the disk has no room for
// that, the header and text files are rewritten in place. Either way the room every later
// step needs is set aside before the first change, so a full disk stops PACK before it
// changes anything.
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

[[noreturn]] void printPackHelp(const std::string& cause) {
  consoleOut(
      "\nThe PACK command takes the following parameters: \n\n    PACK /B /R /?\n\nwhere:\n\n"
      "       /B                  make backup of MSG*.BBS files\n"
      "       /R                  renumber net mail messages\n"
      "       /?                  this help\n\n\n");
  endAfterUsage(cause);
}

PackOptions parsePackSwitches(const std::vector<std::string>& arguments) {
  PackOptions options;
  for (const std::string& argument : arguments) {
    switch (parseSwitch("BR?", upperCased(argument))) {
      case 'B': options.keepBackups = true; break;
      case 'R': options.renumberNetmail = true; break;
      default: printPackHelp(argument);
    }
  }
  return options;
}

const char* const userFiles[] = {usersFileName, lastReadFileName};

// The users' pointers, read as the board software has them now, just before the commit, and
// written by it into their pointer fields only.
void updateUserPointers(BaseSwap& swap, const RenumberingMap& map) {
  for (const char* name : userFiles) {
    std::string live = messageBaseFile(name);
    if (!isRegularFile(live)) continue;
    consoleOut(strprintf("  Updating %s ...\n", name));
    logMessage(logOnly, "Updating %s ...", name);
    swap.createWorkFile(name);
    if (name == usersFileName) remapUsers(live, swap.workPath(name), map);
    else remapLastRead(live, swap.workPath(name), map);
  }
}

// The room of every work file the pack writes, and of the journal's marker, taken before the
// first change: in overwrite mode the headers and text are changed long before the index
// files are written.
void reserveWorkFiles(BaseSwap& swap, const TextPlan& plan, bool overwrite) {
  std::uint64_t live = plan.liveMessages;
  if (!overwrite) {
    std::uint64_t blocks = 0;
    for (std::uint16_t kept : plan.keptBlocks) blocks += kept;
    swap.createWorkFile(headerFileName, live * MessageHeader::size);
    swap.createWorkFile(textFileName, blocks * TextBlock::size);
  }
  swap.createWorkFile(indexFileName, live * MessageIndexEntry::size);
  swap.createWorkFile(toIndexFileName, live * ToIndexEntry::size);
  swap.createWorkFile(infoFileName, MessageBaseInfo::size);
  for (const char* name : userFiles) {
    std::string path = messageBaseFile(name);
    if (isRegularFile(path)) swap.createWorkFile(name, fileSize(path).value_or(0));
  }
  swap.reserveMarker();
}

// Message numbers are 16 bits and 65535 is no number: a base with more live messages than
// that cannot be numbered from 1, and is refused before anything changes.
void refuseTooManyMessages(const TextPlan& plan) {
  if (plan.liveMessages <= lastUsableMsgNumber) return;
  fatalError("Too many messages to pack ->",
             strprintf("%u messages, at most %u can be numbered: remove %u or more with KILL first",
                       static_cast<unsigned>(plan.liveMessages), static_cast<unsigned>(lastUsableMsgNumber),
                       static_cast<unsigned>(plan.liveMessages - lastUsableMsgNumber)),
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
  files.headerTarget = overwrite ? files.headerSource : swap.workPath(headerFileName);
  files.textTarget = overwrite ? files.textSource : swap.workPath(textFileName);
  files.spillFile = messageBaseFile(overwriteSpillFileName);

  openLog(overwrite ? "ORVTOOLS; PACK (Overwrite)" : "ORVTOOLS; PACK");
  reportBaseRecovery(recovery);
  // Text kept from an earlier run that was cut off may be the only copy left.
  if (overwrite && recovery.overwriteSpillKept) fatalError(ErrorCode::writeFailed, overwriteSpillFileName);
  TextPlan plan = planText(files.headerSource, files.textSource);
  refuseTooManyMessages(plan);
  reserveWorkFiles(swap, plan, overwrite);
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
  // Index files that match the new headers go in with them, so that no later failure leaves
  // an index describing the old ones.
  buildIndexFiles(files.headerTarget, swap);
  updateUserPointers(swap, map);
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

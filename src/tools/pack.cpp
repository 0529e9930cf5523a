// PACK: removes the deleted messages for good, numbers the rest 1, 2, 3 ... and carries the
// users' pointers over. In copy mode the new base is built beside the old one and swapped in
// only when it is complete (see msgbase/pack_swap.h), so an interruption loses nothing; when
// the disk has no room for that, the base files are rewritten in place.
#include <optional>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/message_base.h"
#include "msgbase/pack_swap.h"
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

void removeWorkFiles() {
  for (const PackedFile& file : {packedHeaders, packedText, packedUsers, packedLastRead}) {
    std::string path = messageBaseFile(file.work);
    if (isRegularFile(path)) removeFile(path);
  }
}

void updateUserPointers(bool overwrite, const RenumberingMap& map) {
  std::string users = messageBaseFile(packedUsers.live);
  if (isRegularFile(users)) {
    consoleOut("  Updating USERS.BBS ...\n");
    logMessage(logOnly, "Updating USERS.BBS ...");
    remapUsers(users, overwrite ? users : messageBaseFile(packedUsers.work), map);
  }
  std::string lastRead = messageBaseFile(packedLastRead.live);
  if (isRegularFile(lastRead)) {
    consoleOut("  Updating LASTREAD.BBS ...\n");
    logMessage(logOnly, "Updating LASTREAD.BBS ...");
    remapLastRead(lastRead, overwrite ? lastRead : messageBaseFile(packedLastRead.work), map);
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

// Returns 0, or the status of a fatal error met after the packed base was in place (the
// dispatcher still runs INDEX and then ends with it).
int packBase(const PackOptions& options, bool overwrite, PackRecovery recovery) {
  CompactionFiles files;
  files.overwrite = overwrite;
  files.headerSource = messageBaseFile(packedHeaders.live);
  files.textSource = messageBaseFile(packedText.live);
  files.headerTarget = overwrite ? files.headerSource : messageBaseFile(packedHeaders.work);
  files.textTarget = overwrite ? files.textSource : messageBaseFile(packedText.work);
  files.spillFile = messageBaseFile(packedText.work);

  openLog(overwrite ? "ORVTOOLS; PACK (Overwrite)" : "ORVTOOLS; PACK");
  reportPackRecovery(recovery);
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
  updateUserPointers(overwrite, map);
  if (!overwrite) installPackedBase(options.keepBackups);
  // Record numbers have changed whatever happens next.
  removeNewMailLists();

  if (netmail) {
    try {
      netmail->run();
    } catch (const ProgramExit& exit) {
      return exit.status;  // reported and logged; the base is packed and wants its index
    }
  }

  consoleOut("\n");
  logMessage(logNormal, "Total old messages:       %u", totals.recordsRead);
  logMessage(logNormal, "Total new messages:       %u", totals.highestNumber);
  logMessage(logNormal, "Total deleted:            %u", totals.deleted);
  logMessage(logNormal, "Percentage of old size:   %u%%",
             static_cast<unsigned>(std::uint64_t{totals.highestNumber} * 100 / totals.recordsRead));
  closeLog();
  return 0;
}

}  // namespace

int runPack(const CommandContext& context) {
  config().packResetCounter = 0;
  PackOptions options = parsePackSwitches(context.switches);
  PackRecovery recovery = finishInterruptedPack();
  if (!messageBaseHasHeaders()) {
    openLog("ORVTOOLS; PACK");
    reportPackRecovery(recovery);
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }
  bool overwrite = false;
  {
    MessageBase base = openMessageBase();
    // The copy also writes the users' files anew beside the old ones.
    std::uint64_t usersBytes = fileSize(messageBaseFile(packedUsers.live)).value_or(0) +
                               fileSize(messageBaseFile(packedLastRead.live)).value_or(0);
    overwrite = !enoughSpaceForCopy(base, usersBytes);
  }
  try {
    return packBase(options, overwrite, recovery);
  } catch (const ProgramExit&) {
    // A copy-mode run that failed before its swap leaves the old base as it was.
    if (!overwrite && !isRegularFile(messageBaseFile(packMarkerFileName))) removeWorkFiles();
    throw;
  }
}

}  // namespace orv

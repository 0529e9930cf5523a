// PACK: removes the deleted messages for good, numbers the rest 1, 2, 3 ... and carries the
// users' pointers over. In copy mode the new base is built beside the old one and swapped in
// only when it is complete (see msgbase/pack_swap.h), so an interruption loses nothing; when
// the disk has no room for that, the base files are rewritten in place.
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

void packBase(const PackOptions& options, bool overwrite, PackRecovery recovery) {
  CompactionFiles files;
  files.overwrite = overwrite;
  files.headerSource = messageBaseFile(packedHeaders.live);
  files.textSource = messageBaseFile(packedText.live);
  files.headerTarget = overwrite ? files.headerSource : messageBaseFile(packedHeaders.work);
  files.textTarget = overwrite ? files.textSource : messageBaseFile(packedText.work);
  files.spillFile = messageBaseFile(packedText.work);

  if (overwrite) {
    openLog("ORVTOOLS; PACK (Overwrite)");
    reportPackRecovery(recovery);
    consoleOut("\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n\n");
  } else {
    openLog("ORVTOOLS; PACK");
    reportPackRecovery(recovery);
    consoleOut("  Creating backup files ... \n\n");
    logMessage(logOnly, "Creating backup files ...");
  }
  consoleOut("  Packing message base ... ");
  logMessage(logOnly, "Packing message base ...");

  RenumberingMap map;
  PackTotals totals = compactMessageBase(files, map);
  if (!overwrite && !options.keepBackups) consoleOut("  Deleting backup files ...\n");
  updateUserPointers(overwrite, map);
  if (!overwrite) installPackedBase(options.keepBackups);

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
    packBase(options, overwrite, recovery);
  } catch (const ProgramExit&) {
    // A copy-mode run that failed before its swap leaves the old base as it was.
    if (!overwrite && !isRegularFile(messageBaseFile(packMarkerFileName))) removeWorkFiles();
    throw;
  }
  return 0;
}

}  // namespace orv

/*
 * Deletes old ARCmail file-attach messages. It lists *.MSG in the net mail directory and reads
 * each header, keeping only those from "ARCmail" to "Sysop" that are older than the given days. It
 * deletes a message and its attached file only when refusal finds nothing against them. A message
 * that is refused as a link or a special file, or that vanished since the listing, is skipped; any
 * other open failure is fatal.
 */
#include "tools/arcmail_purge.h"

#include <array>
#include <cctype>
#include <cerrno>

#include "foundation/bytes.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/outbound_paths.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "platform/files.h"

namespace orv {
namespace {

// Why the message's attached file may not be deleted, or empty when it may.
std::string refusal(const StoredMessageHeader& header, const std::string& attached) {
  // Both the local and the file-attached bits must be set.
  if ((header.attribute & attr::local) == 0 || (header.attribute & attr::fileAttached) == 0) {
    return "it is not a file attach of this system";
  }
  // The subject field of a file attach holds the attached file's path.
  if (!liesInOutbound(attached, fieldText(config().outboundPath))) {
    return "its file " + attached + " is not in the outbound directory";
  }
  return {};
}

}  // namespace

void purgeOldArcmail(unsigned days) {
  consoleOut(strprintf("  Killing ARCmail older than %u days ...\n", days));
  bool deletedAny = false;
  DateValue now = currentDate();
  for (const FoundFile& entry : findFileNames(joinPath(fieldText(config().netmailPath), "*.MSG"))) {
    File file = openSpoolFileOrLog(entry.path, File::Mode::Read);
    if (!file.isOpen()) {
      if (file.refusal() != File::Refusal::none || file.errorNumber() == ENOENT) continue;
      fatalError(ErrorCode::openFailed, entry.path);
    }
    std::array<std::uint8_t, StoredMessageHeader::size> bytes{};
    // A file shorter than one header is left alone.
    if (!file.readExact(bytes)) continue;
    StoredMessageHeader header = decodeStoredMessageHeader(bytes);
    if (!equalsNoCase(fieldText(header.fromUserName), "ARCmail") || !equalsNoCase(fieldText(header.toUserName), "Sysop")) {
      continue;
    }
    int age = daysBetween(now, parseMessageDate(fieldText(header.dateTime)));
    // The age must exceed the limit: with 14 days, a 14-day-old message stays and a 15-day-old one
    // goes. An age of 0 or less is never purged.
    if (age <= 0 || static_cast<unsigned>(age) <= days) continue;
    std::string attached = fieldText(header.subject);
    std::string why = refusal(header, attached);
    if (!why.empty()) {
      logMessage(logNormal, "kept %s: %s", entry.name.c_str(), why.c_str());
      continue;
    }
    // The message is closed before it is removed.
    file.close();
    removeFile(entry.path);
    // The attached name is looked up whatever its case. Neither removal's result is checked.
    removeFile(resolvePath(attached));
    logMessage(logNormal, "deleted %s and f/a %s", entry.name.c_str(), attached.c_str());
    deletedAny = true;
  }
  if (!deletedAny) logMessage(logNormal, "No ARCmail older than %u days found", days);
  consoleOut("\n");
}

}  // namespace orv

// IMPORT: moves the net mail addressed to this system's users from the net mail directory into
// the net mail board of the address it was sent to. A *.MSG file is removed only once its
// message is durably in the base; mail for the sysop and the robots stays where it is.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_claim.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/message_base.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/dispatcher.h"
#include "tools/incoming_netmail.h"

namespace orv {
namespace {

// Addressees whose mail the sysop or the mail processor's robots read in the directory.
bool isForSysopOrRobot(const std::string& addressee) {
  for (const char* name : {"SYSOP", "ORVEX", "AREAMGR", "AMBREL", "AREAFIX"}) {
    if (equalsNoCase(addressee, name)) return true;
  }
  return equalsNoCase(addressee, fieldText(config().sysopName));
}

bool isLeftForOthers(std::uint16_t attribute) {
  return (attribute & (attr::fileRequest | attr::fileUpdateRequest | attr::local)) != 0;
}

// The message number of a name "N.MSG"; names that are not numbers come last.
unsigned long numberOfName(const std::string& name) {
  unsigned long number = 0;
  std::size_t digits = 0;
  while (digits < name.size() && digits < 9 && name[digits] >= '0' && name[digits] <= '9') {
    number = number * 10 + static_cast<unsigned>(name[digits] - '0');
    ++digits;
  }
  return digits == 0 ? ~0ul : number;
}

// The messages in the order they were written: by number, as the directory would list them.
std::vector<FoundFile> netmailFilesInOrder() {
  std::vector<FoundFile> files = findFileNames(joinPath(fieldText(config().netmailPath), "*.MSG"));
  std::stable_sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) {
    return numberOfName(a.name) < numberOfName(b.name);
  });
  return files;
}

// The board of the own address the message went to: the exact address first, then the
// address chosen for its node, then the primary address's board.
std::uint8_t netmailBoardFor(const FidoAddress& destination) {
  const ConfigRecord& cfg = config();
  for (std::size_t i = 0; i < cfg.addresses.size(); ++i) {
    if (cfg.addresses[i] == destination && cfg.netmailBoards[i] != 0) return cfg.netmailBoards[i];
  }
  std::uint8_t picked = cfg.netmailBoards[static_cast<std::size_t>(
      pickOwnAddress(destination.zone, destination.net, destination.node))];
  return picked != 0 ? picked : cfg.netmailBoards[0];
}

MessageHeader headerFields(const IncomingNetmail& message, const KludgeAddresses& zones, std::uint8_t board) {
  const StoredMessageHeader& stored = message.header;
  MessageHeader fields;
  fields.destNet = stored.destNet;
  fields.destNode = stored.destNode;
  fields.origNet = stored.origNet;
  fields.origNode = stored.origNode;
  fields.cost = stored.cost;
  fields.destZone = static_cast<std::uint8_t>(zones.destZone);
  fields.origZone = static_cast<std::uint8_t>(zones.origZone);
  fields.board = board;
  fields.whoTo.setText(trimmed(fieldText(stored.toUserName)));
  fields.whoFrom.setText(fieldText(stored.fromUserName));
  fields.subject.setText(fieldText(stored.subject));

  DateValue date = parseMessageDate(fieldText(stored.dateTime));
  auto twoDigits = [](int value) { return static_cast<unsigned>(value) % 100u; };
  fields.postTime.setText(strprintf("%02u:%02u", twoDigits(date.hours), twoDigits(date.minutes)));
  fields.postDate.setText(
      strprintf("%02u-%02u-%02u", twoDigits(date.month + 1), twoDigits(date.day), twoDigits(date.year)));

  std::uint16_t a = stored.attribute;
  if (a & attr::privateMail) fields.msgAttr |= messageAttr::privateMsg;
  if (a & attr::crash) fields.netAttr |= netAttr::crash;
  if (a & attr::fileAttached) {
    fields.netAttr |= netAttr::fileAttached;
    fields.msgAttr |= messageAttr::netmail;
  }
  if (a & attr::killSent) fields.msgAttr |= messageAttr::netmail;
  if (a & 0x1000) fields.netAttr |= netAttr::receiptRequest;
  if (a & 0x2000) fields.netAttr |= netAttr::isReceipt;
  if (a & 0x4000) fields.netAttr |= netAttr::auditRequest;
  return fields;
}

// Reads one file and decides whether it is ours to import; the board when it is.
struct Candidate {
  IncomingNetmail message;
  std::uint8_t board = 0;
  KludgeAddresses zones;
};

// The file is claimed (netmail_claim.h) and stays so while the candidate is in hand.
std::optional<Candidate> readCandidate(const FoundFile& entry, NetmailClaim& claim) {
  claim = claimNetmail(entry.path, entry.name, File::Mode::Read);
  if (claim.outcome == ClaimOutcome::cannotOpen) fatalError(ErrorCode::openFailed, entry.name);
  if (claim.outcome != ClaimOutcome::claimed) return std::nullopt;
  // A file shorter than a header, or with fewer than five bytes of text, is left alone.
  if (claim.bytes.size() < StoredMessageHeader::size + 5) return std::nullopt;
  std::optional<IncomingNetmail> message = parseIncomingNetmail(claim.bytes);
  if (!message) return std::nullopt;
  const StoredMessageHeader& stored = message->header;
  if (isLeftForOthers(stored.attribute)) return std::nullopt;
  if (isForSysopOrRobot(fieldText(stored.toUserName))) return std::nullopt;

  Candidate candidate;
  candidate.zones = readKludgeAddresses(message->text);
  KludgeAddresses& zones = candidate.zones;
  if (zones.origZone == 0) zones.origZone = config().addresses[0].zone;
  if (zones.destZone == 0) zones.destZone = zones.origZone;
  if (!isOwnAddress(stored.destNet, stored.destNode, zones.destPoint)) return std::nullopt;
  candidate.board = netmailBoardFor({zones.destZone, stored.destNet, stored.destNode, zones.destPoint});
  if (candidate.board == 0) {
    // In board 0 no board program would ever show the message.
    logMessage(logNormal, "%s left in place: no net mail board for %u:%u/%u.%u", entry.name.c_str(), zones.destZone,
               stored.destNet, stored.destNode, zones.destPoint);
    return std::nullopt;
  }
  candidate.message = std::move(*message);
  return candidate;
}

}  // namespace

int runImport(const CommandContext& context) {
  if (!context.switches.empty()) {
    printNoParameters("IMPORT", context.switches.front());
  }
  requireDirectory(ConfiguredDirectory::netmail);
  openLog("ORVTOOLS; IMPORT");
  consoleOut("  Importing net mail messages  ");
  MessageBase base = openMessageBase();
  bool showProgress = stdoutIsTerminal();

  unsigned count = 0;
  for (const FoundFile& entry : netmailFilesInOrder()) {
    if (breakRequested()) {
      logMessage(logNormal, "%s", abortedByUserText);
      closeLog();
      return static_cast<int>(count);
    }
    NetmailClaim claim;
    std::optional<Candidate> candidate = readCandidate(entry, claim);
    if (!candidate) continue;
    appendMessage(base, candidate->message.text, headerFields(candidate->message, candidate->zones, candidate->board));
    // The message must survive a crash before its file goes.
    syncMessageBase(base);
    // Deleted while still claimed: a run that waits for the claim finds the name gone.
    if (!removeFile(entry.path))
      logMessage(logError, "%s is imported but cannot be deleted", entry.name.c_str());
    ++count;
    if (showProgress) consoleOut(strprintf("[%3u]\b\b\b\b\b", count));
  }
  consoleOut("\n\n");
  logMessage(logNormal, "%u net mail message%s imported", count, count == 1 ? "" : "s");
  closeLog();
  return static_cast<int>(count);
}

}  // namespace orv

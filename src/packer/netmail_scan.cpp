#include "packer/netmail_scan.h"

#include <vector>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/netmail_claim.h"
#include "foundation/startup.h"
#include "packer/message_kludges.h"
#include "platform/files.h"

namespace orv {
namespace {

bool holds(const std::string& line, const char* flag) { return line.find(flag) != std::string::npos; }

// The first own address with the origin's net, node and point; else the first in its zone;
// else the main address.
FidoAddress chooseOwnAddress(const FidoAddress& origin) {
  const auto& own = config().addresses;
  for (const FidoAddress& a : own) {
    if (a.zone == 0) break;
    if (a.net == origin.net && a.node == origin.node && a.point == origin.point) return a;
  }
  for (const FidoAddress& a : own) {
    if (a.zone == 0) break;
    if (a.zone == origin.zone) return a;
  }
  return own[0];
}

PackedMessage packedMessage(const StoredMessageHeader& header, const FidoAddress& destination, std::string text) {
  PackedMessage m;
  m.origNode = header.origNode;
  m.destNode = destination.node;
  m.origNet = header.origNet;
  m.destNet = destination.net;
  m.attribute = header.attribute & static_cast<std::uint16_t>(~(attr::sent | attr::local));
  m.dateTime = normalisedMessageDate(fieldText(header.dateTime));
  m.toUserName = fieldText(header.toUserName);
  m.fromUserName = fieldText(header.fromUserName);
  m.subject = fieldText(header.subject);
  m.text = std::move(text);
  return m;
}

// Marks the message sent by rewriting its header in place.
void markSent(File& file, StoredMessageHeader header) {
  header.attribute |= attr::sent;
  auto bytes = encodeStoredMessageHeader(header);
  if (!file.writeAllAt(0, bytes)) fatalError(ErrorCode::writeFailed, fileNameOf(file.path()));
}

}  // namespace

MessageRouting readMessageRouting(const StoredMessageHeader& header, std::string_view text, const PackOptions& options) {
  MessageKludges kludges = readMessageKludges(text);
  MessageRouting routing;
  if (kludges.flagsLine) {
    const std::string& flags = *kludges.flagsLine;
    if (holds(flags, "IMM") || holds(flags, "LOK")) routing.skip = true;
    if (holds(flags, "DIR")) {
      if (!options.packDirect) routing.skip = true;
      if (!options.routeDirect) routing.directOnly = true;
    }
  }
  const FidoAddress& main = config().addresses[0];
  FidoAddress& d = routing.destination;
  d.zone = kludges.intlZone.value_or(0);
  d.net = kludges.intlNet.value_or(header.destNet);
  d.node = kludges.intlNode.value_or(header.destNode);
  d.point = kludges.toPoint.value_or(0);

  FidoAddress origin{kludges.msgidZone.value_or(0), header.origNet, header.origNode, kludges.fromPoint.value_or(0)};
  if (d.zone == 0) {
    d.zone = origin.zone != 0 ? origin.zone : main.zone;
    if (origin.zone == 0) origin.zone = main.zone;
  }
  routing.own = chooseOwnAddress(origin);
  return routing;
}

void scanNetmail(const PackOptions& options, Router& router, PacketWriter& packets) {
  // A message costs an open, a lock, a look for others' locks, a stat of its name, a read, the
  // packet write, the write of the Sent mark and a close: the listing and the open tell
  // everything else about the file.
  for (const FoundFile& entry : findFileNames(joinPath(fieldText(config().netmailPath), "*.MSG"))) {
    if (breakRequested()) {
      logMessage(logNormal, "%s", abortedByUserText);
      return;
    }
    NetmailClaim claim = claimNetmail(entry.path, entry.name, File::Mode::ReadWrite);
    // A read-only mark is kept in the permission bits, which root's open for writing ignores.
    if (claim.outcome == ClaimOutcome::cannotOpen ||
        (claim.outcome == ClaimOutcome::claimed && !claim.file.writableWhenOpened())) {
      logMessage(logNormal, "%s is LOCKed", entry.name.c_str());
      continue;
    }
    if (claim.outcome != ClaimOutcome::claimed) continue;
    const std::vector<std::uint8_t>& bytes = claim.bytes;
    if (bytes.size() < StoredMessageHeader::size) {
      logMessage(logNormal, "%s is too short for a message, left alone", entry.name.c_str());
      continue;
    }
    StoredMessageHeader header = decodeStoredMessageHeader(bytes);
    if (header.attribute & neverPackedMask) continue;
    if ((header.attribute & attr::crash) && !options.packCrash) continue;
    if ((header.attribute & attr::hold) && !options.packHold) continue;

    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + StoredMessageHeader::size,
                          bytes.size() - StoredMessageHeader::size);
    MessageRouting routing = readMessageRouting(header, text, options);
    if (routing.skip) continue;
    std::optional<FidoAddress> via = router.route(routing.destination, routing.directOnly);
    if (!via) continue;

    logMessage(logNormal, "%s  via  %s", formatAddress(routing.destination).c_str(), formatAddress(*via).c_str());
    packets.openPacket(*via, routing.own);
    packets.writeMessage(packedMessage(header, routing.destination, std::string(text.substr(0, text.find('\0')))));
    // The message is in its packet (written through to the file) before it is marked or
    // deleted: a run killed in between packs it once more, it never loses it.
    // A Kill/Sent message that cannot be deleted is marked Sent, so it is never packed twice.
    // The claim is held until then, so no other run takes the message meanwhile.
    if (!(header.attribute & attr::killSent) || !removeFile(entry.path)) markSent(claim.file, header);
  }
}

}  // namespace orv

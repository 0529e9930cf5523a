/*
 * Builds file-attach netmail messages and keeps two tables: announced_, the files any of this
 * system's attach messages name, and pending_, the bundles still waiting per destination.
 * loadPendingBundles fills both from the *.MSG files already in the net mail directory. attach
 * writes a new message and adds its file to announced_, and to pending_ only when it is a bundle.
 * findPendingBundle returns the first pending entry for a destination, in load order.
 */
#include "packer/attach_messages.h"

#include <cerrno>

#include "config/config_record.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/outbound_paths.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "packer/bundle_names.h"
#include "packer/message_kludges.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const attachSender = "ARCmail";
constexpr std::uint16_t attachAttributes = attr::privateMail | attr::fileAttached | attr::killSent | attr::local;

}  // namespace

std::vector<std::uint8_t> attachMessageBytes(const FidoAddress& own, const FidoAddress& destination,
                                             const std::string& path, const NodeRecord& node, bool isBundle) {
  std::uint16_t attribute = attachAttributes;
  // Hold and crash come from the node's status; any other status adds neither.
  if (node.status == nodeStatus::hold) attribute |= attr::hold;
  if (node.status == nodeStatus::crash) attribute |= attr::crash;
  StoredMessageHeader header = outgoingHeader(attachSender, "Sysop", path, destination, own, attribute);

  std::vector<std::uint8_t> bytes = encodeStoredMessageHeader(header);
  std::string text = netmailKludges(severalZones(), destination, own);
  // A direct node with truncation gives a 0x01 byte followed by "FLAGS DIR TFS"; a non-direct node
  // with deletion gives "FLAGS KFS".
  text += strprintf("\x01" "FLAGS%s %cFS\r", (node.nodeFlags & nodeFlag::direct) ? " DIR" : "",
                    truncateWhenSent(isBundle) ? 'T' : 'K');
  bytes.insert(bytes.end(), text.begin(), text.end());
  // The NUL ends the message text.
  bytes.push_back(0);
  return bytes;
}

void AttachMessageOutbound::loadPendingBundles(const std::string& netmailDir) {
  // The first configured address supplies the zone when a message has no zone kludge.
  const std::uint16_t mainZone = config().addresses[0].zone;
  for (const FoundFile& entry : findFileNames(joinPath(netmailDir, "*.MSG"))) {
    File file = openSpoolFileOrLog(entry.path, File::Mode::Read);
    if (!file.isOpen()) {
      // A file that vanished or that the spool open refused is skipped; any other open failure is
      // fatal.
      if (file.errorNumber() == ENOENT || file.refusal() != File::Refusal::none) continue;
      fatalError(ErrorCode::openFailed, entry.path);
    }
    std::vector<std::uint8_t> bytes(file.size().value_or(0));
    // Unreadable files, or files shorter than a header, are skipped.
    if (!file.readExact(bytes) || bytes.size() < StoredMessageHeader::size) continue;
    StoredMessageHeader header = decodeStoredMessageHeader(bytes);
    // Only the first seven characters are compared, ignoring case, so "ARCMAIL" and longer names
    // that start with ARCmail also pass.
    if (!equalsNoCase(fieldText(header.fromUserName).substr(0, 7), attachSender)) continue;
    if ((header.attribute & (attr::local | attr::fileAttached)) != (attr::local | attr::fileAttached)) continue;
    std::string path = fieldText(header.subject);
    // The file is marked announced before the day-code and outbound checks, so an attach of a
    // non-bundle still counts as announced.
    announced_.insert(path);
    if (!hasDayCodeExtension(fileNameOf(path)) || !liesInOutbound(path, outboundDir_)) continue;

    std::string_view text(reinterpret_cast<const char*>(bytes.data()) + StoredMessageHeader::size,
                          bytes.size() - StoredMessageHeader::size);
    MessageKludges kludges = readMessageKludges(text);
    // The point comes from the kludges, or 0 when they give none.
    FidoAddress destination{kludges.intlZone.value_or(mainZone), header.destNet, header.destNode,
                            kludges.toPoint.value_or(0)};
    // A zone of 0 is not kept as pending.
    if (destination.zone != 0) pending_.push_back({destination, path});
  }
}

std::optional<std::string> AttachMessageOutbound::findPendingBundle(const FidoAddress& destination) const {
  for (const Pending& entry : pending_)
    if (entry.destination == destination) return entry.path;
  return std::nullopt;
}

// Only the path matters; the destination is ignored.
bool AttachMessageOutbound::isAnnounced(const FidoAddress&, const std::string& path) const {
  return announced_.count(path) != 0;
}

bool AttachMessageOutbound::canAttach(const FidoAddress&, const std::string& path, const NodeRecord&) const {
  // Paths of up to 71 characters fit.
  if (path.size() <= longestAttachPath) return true;
  logMessage(logError, "Path too long for a file attach: %s", path.c_str());
  return false;
}

void AttachMessageOutbound::attach(const FidoAddress& own, const FidoAddress& destination, const std::string& path,
                                   const NodeRecord& node, bool isBundle) {
  std::vector<std::uint8_t> bytes = attachMessageBytes(own, destination, path, node, isBundle);
  NewMessageFile message = createMessageFile();
  if (!message.file.isOpen())
    fatalError(ErrorCode::openFailed, message.path.empty() ? fieldText(config().netmailPath) : message.path);
  if (!message.file.writeAll(bytes) || !message.file.close()) {
    // A partly written message is removed before the fatal error.
    removeFile(message.path);
    fatalError(ErrorCode::writeFailed, message.path);
  }
  announced_.insert(path);
  if (isBundle) pending_.push_back({destination, path});
}

}  // namespace orv

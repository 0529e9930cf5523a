/*
 * Keeps a packet from overwriting a same-named member of a bundle by reading the packet's name as
 * a hexadecimal moment and comparing it with the bundle's modification time. The calls go in order
 * around one archiver run: bundleStamp reads the time before archiving, packetNewerThan renames
 * the packet past it when needed, and stampBundle afterwards sets the time to the newer of the old
 * stamp and the packet's moment.
 */
#include "packer/bundle_stamp.h"

#include <algorithm>

#include "foundation/log.h"
#include "foundation/text.h"
#include "packer/packet_writer.h"
#include "platform/files.h"

namespace orv {

// Example: 6543210A.PKT gives 0x6543210A, and 6543210a.pkt the same, as digits are read
// case-blind; a name of 11 or 13 characters, or with a 'G' among its first eight, gives nothing.
// The extension itself is not checked.
std::optional<std::uint32_t> packetMoment(const std::string& fileName) {
  if (fileName.size() != 12 || fileName[8] != '.') return std::nullopt;
  std::uint32_t moment = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    char c = upperAscii(fileName[i]);
    if (c >= '0' && c <= '9')
      moment = moment * 16 + static_cast<std::uint32_t>(c - '0');
    else if (c >= 'A' && c <= 'F')
      moment = moment * 16 + static_cast<std::uint32_t>(c - 'A' + 10);
    else
      return std::nullopt;
  }
  return moment;
}

std::optional<std::int64_t> bundleStamp(const std::string& bundle) {
  std::optional<FileIdentity> identity = fileIdentity(bundle);
  if (!identity) return std::nullopt;
  return identity->modifiedSeconds;
}

std::optional<std::string> packetNewerThan(const std::string& packet, std::optional<std::int64_t> stamp,
                                           const std::string& outboundDir) {
  std::optional<std::uint32_t> moment = packetMoment(fileNameOf(packet));
  // No stamp means a new bundle, so any name will do. With a stamp, a name of another form is
  // always renamed; so is one like 00000064.PKT (100) against stamp 100.
  if (!stamp || (moment && *moment > *stamp)) return packet;
  // PacketWriter picks the name, starting its search at stamp + 1 (101 in that example).
  std::string fresh = PacketWriter::newPacketBaseName(outboundDir, static_cast<std::uint32_t>(*stamp + 1)) + ".PKT";
  if (renameNoReplace(packet, fresh)) return fresh;
  logMessage(logError, "%s cannot be renamed %s", fileNameOf(packet).c_str(), fileNameOf(fresh).c_str());
  return std::nullopt;
}

void stampBundle(const std::string& bundle, std::optional<std::int64_t> before, const std::string& packet) {
  std::optional<std::uint32_t> moment = packetMoment(fileNameOf(packet));
  // The max keeps the stamp from going back; without an earlier stamp it becomes the packet's
  // moment.
  if (moment) setModifiedTime(bundle, std::max<std::int64_t>(before.value_or(0), *moment));
}

}  // namespace orv

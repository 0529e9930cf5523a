/*
 * Builds and reads the byte layout of packets. The header encoder and decoder walk the same field
 * order, so a change to one must be made in the other. Messages are a fixed 34-byte record
 * followed by four NUL-ended strings. The reader side returns nothing for cut-off data, which
 * endOfWholeMessages uses to find where an unfinished packet can be continued.
 */
#include "packer/packet_format.h"

#include <algorithm>

#include "foundation/bytes.h"
#include "foundation/dates.h"

namespace orv {

PacketPassword packetPassword(std::string_view nodePassword) {
  PacketPassword field{};
  // Copies up to the first NUL or eight characters: "abcdefghij" gives "abcdefgh", and shorter
  // passwords keep zero padding from field{}.
  nodePassword = nodePassword.substr(0, std::min(nodePassword.find('\0'), field.size()));
  std::copy(nodePassword.begin(), nodePassword.end(), field.begin());
  return field;
}

PacketHeader newPacketHeader(const FidoAddress& origin, const FidoAddress& via, std::int64_t moment) {
  DateValue now = dateFromMoment(static_cast<std::time_t>(moment));
  PacketHeader header;
  header.origin = origin;
  header.destination = via;
  // The date value counts years from 1900, so 124 becomes 2024. The month is stored unchanged.
  header.year = static_cast<std::uint16_t>(now.year + 1900);
  header.month = static_cast<std::uint16_t>(now.month);
  header.day = static_cast<std::uint16_t>(now.day);
  header.hour = static_cast<std::uint16_t>(now.hours);
  header.minute = static_cast<std::uint16_t>(now.minutes);
  header.second = static_cast<std::uint16_t>(now.seconds);
  // The FTS-0001 zone copies repeat the zones written again at offsets 46 and 48.
  header.qmailOrigZone = origin.zone;
  header.qmailDestZone = via.zone;
  return header;
}

std::vector<std::uint8_t> encodePacketHeader(const PacketHeader& h) {
  ByteWriter out(PacketHeader::size);
  out.u16(h.origin.node);
  out.u16(h.destination.node);
  out.u16(h.year);
  out.u16(h.month);
  out.u16(h.day);
  out.u16(h.hour);
  out.u16(h.minute);
  out.u16(h.second);
  out.u16(h.baud);
  out.u16(h.packetType);
  out.u16(h.origin.net);
  out.u16(h.destination.net);
  out.u8(h.productCodeLow);
  out.u8(h.majorRevision);
  out.raw(h.password);
  out.u16(h.qmailOrigZone);
  out.u16(h.qmailDestZone);
  out.u16(h.auxNet);
  out.u16(h.capabilityValid);
  out.u8(h.productCodeHigh);
  out.u8(h.minorRevision);
  out.u16(h.capabilityWord);
  out.u16(h.origin.zone);
  out.u16(h.destination.zone);
  out.u16(h.origin.point);
  out.u16(h.destination.point);
  out.raw(h.productData);
  return out.take();
}

PacketHeader decodePacketHeader(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  PacketHeader h;
  h.origin.node = in.u16();
  h.destination.node = in.u16();
  h.year = in.u16();
  h.month = in.u16();
  h.day = in.u16();
  h.hour = in.u16();
  h.minute = in.u16();
  h.second = in.u16();
  h.baud = in.u16();
  h.packetType = in.u16();
  h.origin.net = in.u16();
  h.destination.net = in.u16();
  h.productCodeLow = in.u8();
  h.majorRevision = in.u8();
  in.raw(h.password);
  h.qmailOrigZone = in.u16();
  h.qmailDestZone = in.u16();
  h.auxNet = in.u16();
  h.capabilityValid = in.u16();
  h.productCodeHigh = in.u8();
  h.minorRevision = in.u8();
  h.capabilityWord = in.u16();
  h.origin.zone = in.u16();
  h.destination.zone = in.u16();
  h.origin.point = in.u16();
  h.destination.point = in.u16();
  in.raw(h.productData);
  return h;
}

// The fields written above add up to 58: twelve words (24), two bytes (26), the password (34),
// four words (42), two bytes (44), a word (46), four words (54) and the product data (58).
static_assert(PacketHeader::size == 58);

std::string normalisedMessageDate(const std::string& dateText) {
  std::string date = formatMessageDate(parseMessageDateFields(dateText));
  date.resize(19, ' ');  // every number is taken modulo 100, so this only guards the width
  return date;
}

namespace {

// Writes the text up to its first NUL or `longest` characters, then one NUL. A 40-character name
// cut at 35 takes 36 bytes.
void putText(ByteWriter& out, std::string_view text, std::size_t longest) {
  out.chars(text.substr(0, std::min(text.find('\0'), longest)));
  out.u8(0);
}

}  // namespace

std::vector<std::uint8_t> encodePackedMessage(const PackedMessage& m) {
  ByteWriter out(34 + 3 * 36 + m.text.size() + 1);
  // Message type 2 marker; its two bytes are never both zero, which keeps a message apart from the
  // packet terminator.
  out.u16(2);
  out.u16(m.origNode);
  out.u16(m.destNode);
  out.u16(m.origNet);
  out.u16(m.destNet);
  out.u16(m.attribute);
  out.u16(m.cost);
  std::array<char, 20> date{};
  // At most 19 characters are set, so the twentieth byte of the field stays NUL.
  setFieldText(date, m.dateTime.substr(0, 19));
  out.raw(date);
  putText(out, m.toUserName, packedNameLength);
  putText(out, m.fromUserName, packedNameLength);
  putText(out, m.subject, packedSubjectLength);
  putText(out, m.text, std::string::npos);  // a NUL inside would end the message for every reader
  return out.take();
}

namespace {

// The NUL-terminated string at pos; false when no NUL comes before the end.
bool takeString(std::span<const std::uint8_t> bytes, std::size_t& pos, std::string& text) {
  std::size_t start = pos;
  while (pos < bytes.size() && bytes[pos] != 0) ++pos;
  // The string must end in a NUL inside the bytes; otherwise pos is left at the end and the caller
  // discards the message.
  if (pos == bytes.size()) return false;
  text.assign(reinterpret_cast<const char*>(bytes.data()) + start, pos - start);
  ++pos;
  return true;
}

}  // namespace

namespace {

// The packed message at pos, which moves past it; nothing when it runs past the end of the bytes.
std::optional<PackedMessage> readPackedMessage(std::span<const std::uint8_t> bytes, std::size_t& pos) {
  // 34 bytes are needed for the fixed record. The leading type word is skipped without being
  // checked.
  if (pos + 34 > bytes.size()) return std::nullopt;
  ByteReader in(bytes.subspan(pos + 2, 32));
  PackedMessage m;
  m.origNode = in.u16();
  m.destNode = in.u16();
  m.origNet = in.u16();
  m.destNet = in.u16();
  m.attribute = in.u16();
  m.cost = in.u16();
  std::array<char, 20> date{};
  in.raw(date);
  m.dateTime = fieldText(date);
  std::size_t at = pos + 34;
  if (!takeString(bytes, at, m.toUserName) || !takeString(bytes, at, m.fromUserName) ||
      !takeString(bytes, at, m.subject) || !takeString(bytes, at, m.text))
    return std::nullopt;
  // pos moves only when all four strings are whole, so a failed read leaves it at the start of the
  // message.
  pos = at;
  return m;
}

bool terminatorAt(std::span<const std::uint8_t> bytes, std::size_t pos) {
  return pos + 2 <= bytes.size() && bytes[pos] == 0 && bytes[pos + 1] == 0;
}

}  // namespace

std::optional<DecodedPacket> decodePacket(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < PacketHeader::size) return std::nullopt;
  DecodedPacket packet;
  packet.header = decodePacketHeader(bytes);
  std::size_t pos = PacketHeader::size;
  // Fewer than two bytes left means no message or terminator fits: a lone trailing byte is
  // ignored, and the packet comes back with terminated false.
  while (pos + 2 <= bytes.size()) {
    if (terminatorAt(bytes, pos)) {
      packet.terminated = true;
      return packet;
    }
    std::optional<PackedMessage> m = readPackedMessage(bytes, pos);
    if (!m) return std::nullopt;
    packet.messages.push_back(std::move(*m));
  }
  return packet;
}

std::size_t endOfWholeMessages(std::span<const std::uint8_t> bytes) {
  std::size_t pos = PacketHeader::size;
  // Advances past each whole message and stops at a terminator, at the end, or at a message cut
  // off. With a 58-byte header, one 100-byte message and 30 bytes of a cut message, it stops at
  // 158.
  while (pos < bytes.size() && !terminatorAt(bytes, pos) && readPackedMessage(bytes, pos)) {
  }
  // When the bytes are shorter than a header, pos starts past them and the size is returned
  // instead.
  return std::min(pos, bytes.size());
}

}  // namespace orv

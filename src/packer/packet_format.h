#pragma once
// FidoNet packets as orvout writes them: the 58-byte type 2+ header (FTS-0001 with the zone,
// point and capability fields of FSC-0039), packed messages, and the two zero bytes that end a
// packet. The decoder reads packets back for the bundling phase, the tests and the devtools.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fido_address.h"

namespace orv {

using PacketPassword = std::array<std::uint8_t, 8>;

struct PacketHeader {
  FidoAddress origin;       // zone 46, net 20, node 0, point 50
  FidoAddress destination;  // zone 48, net 22, node 2, point 52
  std::uint16_t year = 0;   // full year
  std::uint16_t month = 0;  // 0-11
  std::uint16_t day = 0, hour = 0, minute = 0, second = 0;
  std::uint16_t baud = 0;
  std::uint16_t packetType = 2;
  std::uint8_t productCodeLow = 0x4B;
  std::uint8_t majorRevision = 1;
  PacketPassword password{};  // never shown anywhere
  std::uint16_t qmailOrigZone = 0;  // the FTS-0001 copies of the zones, offsets 34 and 36
  std::uint16_t qmailDestZone = 0;
  std::uint16_t auxNet = 0;
  std::uint16_t capabilityValid = 0x0100;  // the capability word byte-swapped, offset 40
  std::uint8_t productCodeHigh = 0;
  std::uint8_t minorRevision = 21;
  std::uint16_t capabilityWord = 0x0001;
  std::array<std::uint8_t, 4> productData{};

  static constexpr std::size_t size = 58;
};

// The password field of a packet for a node with this password (ORVEX.ND): its first eight
// characters, NUL-padded; all zero for none.
PacketPassword packetPassword(std::string_view nodePassword);

// The header of a packet orvout creates now, from own address `origin` to `via`.
PacketHeader newPacketHeader(const FidoAddress& origin, const FidoAddress& via, std::int64_t moment);
std::vector<std::uint8_t> encodePacketHeader(const PacketHeader& header);
// Decodes the first 58 bytes (the caller checks the length).
PacketHeader decodePacketHeader(std::span<const std::uint8_t> bytes);

// One message as it travels in a packet.
struct PackedMessage {
  std::uint16_t origNode = 0, destNode = 0, origNet = 0, destNet = 0;
  std::uint16_t attribute = 0;
  std::uint16_t cost = 0;
  std::string dateTime;  // 19 characters in the FTS-0001 form
  std::string toUserName, fromUserName, subject;
  std::string text;  // kludges included, up to its first NUL (the packet ends it with one NUL)
};

// Longest names and subject a packed message carries, so that readers with the stored
// message's fixed fields (36 and 72 bytes with the NUL) take them whole.
constexpr std::size_t packedNameLength = 35;
constexpr std::size_t packedSubjectLength = 71;

// The message's date text read and written again in the FTS-0001 form, always 19 characters.
std::string normalisedMessageDate(const std::string& dateText);
// The message type 2 record with its strings; names, subject and date are cut to fit.
std::vector<std::uint8_t> encodePackedMessage(const PackedMessage& message);

constexpr std::array<std::uint8_t, 2> packetTerminator{0, 0};

// A packet read back whole: its header and its messages up to the terminator. Nothing when the
// bytes are shorter than a header or a message record runs past the end.
struct DecodedPacket {
  PacketHeader header;
  std::vector<PackedMessage> messages;
  bool terminated = false;  // the two zero bytes were found
};
std::optional<DecodedPacket> decodePacket(std::span<const std::uint8_t> bytes);
// Where the next message of an unfinished packet goes: the offset after its last whole message,
// before any end bytes or the cut-off start of a message that follow it. The bytes hold at
// least a header.
std::size_t endOfWholeMessages(std::span<const std::uint8_t> bytes);

}  // namespace orv

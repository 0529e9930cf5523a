// Packets as orvout reads and appends to them. The input is the content of a packet file:
// its header and packed messages are decoded and encoded again (the header byte for byte, the
// messages with their fields cut as the encoder cuts them); then, as an unfinished *.OUT of an
// earlier run, the packet writer repairs it, appends a message to it (when it is a packet for
// that via system) and finishes it: the bytes up to its last whole message stay as they were.
#include <algorithm>

#include "foundation/errors.h"
#include "packer/packet_format.h"
#include "packer/packet_writer.h"
#include "platform/files.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

void checkRoundTrip(std::span<const std::uint8_t> input) {
  if (input.size() >= PacketHeader::size) {
    std::vector<std::uint8_t> header = encodePacketHeader(decodePacketHeader(input));
    FUZZ_CHECK(std::equal(header.begin(), header.end(), input.begin()));
  }
  std::optional<DecodedPacket> packet = decodePacket(input);
  if (!packet) return;
  std::vector<std::uint8_t> again = encodePacketHeader(packet->header);
  for (const PackedMessage& m : packet->messages) {
    FUZZ_CHECK(normalisedMessageDate(m.dateTime).size() == 19);
    std::vector<std::uint8_t> bytes = encodePackedMessage(m);
    again.insert(again.end(), bytes.begin(), bytes.end());
  }
  again.insert(again.end(), packetTerminator.begin(), packetTerminator.end());
  std::optional<DecodedPacket> back = decodePacket(again);
  FUZZ_CHECK(back && back->terminated);
  FUZZ_CHECK(back->messages.size() == packet->messages.size());
  for (std::size_t i = 0; i < back->messages.size(); ++i) {
    const PackedMessage& m = packet->messages[i];
    const PackedMessage& r = back->messages[i];
    FUZZ_CHECK(r.origNode == m.origNode && r.destNode == m.destNode && r.origNet == m.origNet &&
               r.destNet == m.destNet && r.attribute == m.attribute && r.cost == m.cost);
    FUZZ_CHECK(r.dateTime == m.dateTime.substr(0, 19));
    FUZZ_CHECK(r.toUserName == m.toUserName.substr(0, packedNameLength));
    FUZZ_CHECK(r.fromUserName == m.fromUserName.substr(0, packedNameLength));
    FUZZ_CHECK(r.subject == m.subject.substr(0, packedSubjectLength));
    FUZZ_CHECK(r.text == m.text);
  }
}

void checkAppend(std::span<const std::uint8_t> input) {
  FuzzSystem fuzz;
  const std::string outbound = fuzz.system.outboundDir();
  writeFileBytes(outbound + "/00000001.OUT", input);
  const FidoAddress via{2, 280, 1, 0};
  PackedMessage message;
  message.dateTime = "12 Dec 25  16:00:00";
  message.toUserName = "Anne User";
  message.fromUserName = "Joe Sysop";
  message.subject = "Appended";
  message.text = "\x01MSGID: 2:280/100 12345678\rHello\r";
  try {
    PacketWriter writer(outbound, 0, [] {});
    writer.openPacket(via, FidoAddress{2, 280, 100, 0});
    writer.writeMessage(message);
    writer.finishAll();
  } catch (const ProgramExit& exit) {
    FUZZ_CHECK(isProgramStatus(exit.status));
    return;
  }
  if (input.size() < PacketHeader::size) {
    // Cut off while its header was written: it holds no message and is removed.
    FUZZ_CHECK(!isRegularFile(outbound + "/00000001.OUT") && !isRegularFile(outbound + "/00000001.PKT"));
    return;
  }
  // An unfinished packet is cut back to its last whole message (end bytes of a run stopped
  // before its rename, a message it did not finish), then takes the message when it is for the
  // via system, and gets its end bytes. Nothing before that point changes.
  std::size_t kept = endOfWholeMessages(input);
  FUZZ_CHECK(kept >= PacketHeader::size && kept <= input.size());
  Bytes expected(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(kept));
  Bytes whole = expected;
  whole.insert(whole.end(), packetTerminator.begin(), packetTerminator.end());
  std::optional<DecodedPacket> repaired = decodePacket(whole);
  FUZZ_CHECK(repaired && repaired->terminated);
  if (std::optional<DecodedPacket> original = decodePacket(input))
    FUZZ_CHECK(repaired->messages.size() == original->messages.size());
  if (decodePacketHeader(input).destination == via) {
    std::vector<std::uint8_t> bytes = encodePackedMessage(message);
    expected.insert(expected.end(), bytes.begin(), bytes.end());
  }
  expected.insert(expected.end(), packetTerminator.begin(), packetTerminator.end());
  FUZZ_CHECK(fileBytes(outbound + "/00000001.PKT") == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::span<const std::uint8_t> input(data, size);
  checkRoundTrip(input);
  checkAppend(input);
  return 0;
}

// Seeds of the targets that read net mail files and packets: messages as the tests write them
// (plain, with the control lines of other zones and points, Kill/Sent, crash, file attaches
// naming bundles) and the packets orvout writes for them.
#include "foundation/netmail_file.h"
#include "packer/packet_format.h"
#include "seeds/corpus_writer.h"
#include "support/hudson_base.h"

namespace orv::fuzz {
namespace {

// The name of each message becomes its seed name in every target that gets it.
std::vector<std::pair<std::string, NetmailMessage>> sampleMessages() {
  std::vector<std::pair<std::string, NetmailMessage>> messages;
  messages.push_back({"plain", {.text = "Hello Anne,\r\rhow are you?\r"}});
  // These control lines address another zone and points on both ends, followed by a MSGID and
  // FLAGS line.
  messages.push_back({"kludges", {.to = "Sam Point", .destZone = 1, .destNet = 105, .destNode = 42, .destPoint = 3,
                                  .text = "\x01INTL 1:105/42 2:280/100\r\x01TOPT 3\r\x01" "FMPT 7\r"
                                          "\x01MSGID: 2:280/100.7 1234abcd\r\x01" "FLAGS DIR\rText\r"}});
  messages.push_back({"killsent", {.attribute = attr::killSent | attr::privateMail, .text = "gone when sent\r"}});
  messages.push_back({"crash", {.attribute = attr::crash, .text = "urgent\r"}});
  messages.push_back({"to-this-system", {.to = "Anne User", .destNet = 280, .destNode = 100,
                                         .text = "\x01MSGID: 2:280/1 00000001\r\x01PID: test\rFor you\r"}});
  messages.push_back({"to-own-point", {.to = "Pete Point", .destNet = 280, .destNode = 100,
                                       .text = "\x01TOPT 5\r\x01INTL 2:280/100 2:280/1\rHi\r"}});
  // This attach names a bundle by an absolute outbound path. The next one names a path that climbs
  // out of its directory.
  messages.push_back({"attach-bundle", {.subject = "/tmp/outbound/0000FFFF.MO0",
                                        .attribute = attr::fileAttached | attr::killSent, .text = ""}});
  messages.push_back({"attach-outside", {.subject = "../inbound/0000FFFF.MO0", .attribute = attr::fileAttached}});
  // This message's text runs to the end of the file with no terminator.
  messages.push_back({"no-terminator", {.text = "runs to the end", .noTerminator = true}});
  messages.push_back({"long-fields", {.from = std::string(40, 'F'), .to = std::string(40, 'T'),
                                      .subject = std::string(80, 'S'), .dateTime = "Tue 10 Dec 91 17:43"}});
  return messages;
}

Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Each message yields three inputs: the bare file for netmail_orvout, and the file behind a byte 0
// ("-import") or 1 ("-kill") for netmail_tools. The ten messages give 30 seeds.
void netmailSeeds(CorpusWriter& corpus) {
  for (const auto& [name, message] : sampleMessages()) {
    Bytes file = bytesOf(encodeNetmailMessage(message));
    corpus.add("netmail_orvout", name, file);
    for (std::uint8_t command : {0, 1}) {
      Bytes input{command};
      input.insert(input.end(), file.begin(), file.end());
      corpus.add("netmail_tools", name + (command == 0 ? "-import" : "-kill"), input);
    }
  }
  // The string_view overload turns this text into bytes; it is shorter than a message header.
  corpus.add("netmail_orvout", "short", "too short for a header");

  // Packets: one for the via system of the sample (2:280/1), one for another system, one cut
  // off inside a message, and one still open (no terminator).
  PackedMessage m;
  // The comma operator makes this line four plain assignments.
  m.origNode = 100, m.destNode = 1, m.origNet = 280, m.destNet = 280;
  m.dateTime = "12 Dec 25  16:00:00";
  m.toUserName = "Anne User", m.fromUserName = "Joe Sysop", m.subject = "Packed";
  m.text = "\x01MSGID: 2:280/100 00000001\rHello\r";
  // The lambda captures m by reference, so every message in a packet is the same encoding. The
  // header always goes from 2:280/100 to via, with a fixed time so that each run writes the same
  // bytes.
  auto packet = [&](const FidoAddress& via, std::size_t messages, bool terminated) {
    Bytes bytes = encodePacketHeader(newPacketHeader(FidoAddress{2, 280, 100, 0}, via, 1765555200));
    for (std::size_t i = 0; i < messages; ++i) {
      Bytes encoded = encodePackedMessage(m);
      bytes.insert(bytes.end(), encoded.begin(), encoded.end());
    }
    // Only terminated packets get packetTerminator appended.
    if (terminated) bytes.insert(bytes.end(), packetTerminator.begin(), packetTerminator.end());
    return bytes;
  };
  corpus.add("packet", "for-via", packet({2, 280, 1, 0}, 2, true));
  corpus.add("packet", "other-via", packet({1, 105, 42, 3}, 1, true));
  corpus.add("packet", "open", packet({2, 280, 1, 0}, 1, false));
  // This is the open one-message packet with its last 10 bytes dropped.
  Bytes cut = packet({2, 280, 1, 0}, 1, false);
  cut.resize(cut.size() - 10);
  corpus.add("packet", "cut", cut);
  // With zero messages and no terminator, this leaves the header alone.
  corpus.add("packet", "header-only", packet({2, 280, 1, 0}, 0, false));
}

SeedRegistration registration(netmailSeeds);

}  // namespace
}  // namespace orv::fuzz

// Whole packets, byte for byte: header, message records, terminator, names and the rules of
// reusing, limiting and finishing open packets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/format.h"
#include "packer/packer_fixture.h"
#include "packer/packet_format.h"
#include "packer/packet_writer.h"
#include "platform/clock.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/system_builder.h"

#include <map>

namespace orv {
namespace {

// The origin of every packet the sample system writes in these tests.
const FidoAddress mainAddress{2, 280, 100, 0};
const FidoAddress hub{2, 280, 1, 0};
// Later packets created in the same run or second take the next names, so tests derive them from
// defaultNow + 1.
const std::string firstName = packetBaseName(SampleSystem::defaultNow);  // "693C3C00"

std::vector<std::uint8_t> headerAtDefaultNow(const FidoAddress& origin, const FidoAddress& via) {
  // These fields must match the pinned SampleSystem::defaultNow, because orvout stamps packet
  // headers from the clock.
  return expectedHeader(origin, via, 2025, 11, 12, 16, 0, 0);
}

TEST(PacketWriting, OneMessageMakesAWholePacket) {
  PackerSystem system;
  NetmailFields fields;
  fields.attribute = 0x0183;  // Private, Crash, Kill/Sent, Local
  fields.date = "Tue 9 Dec 25 07:05";
  system.writeMsg(1, fields);

  RunResult run = system.orvout({"2:280/1", "/C"});
  ASSERT_EQ(run.status, packetsWaitStatus) << run.out;
  // A single destination and via yields exactly one packet named for the clock.
  ASSERT_EQ(system.outboundNames(), std::vector<std::string>{firstName + ".PKT"});
  // Sent and Local are cleared, Crash travels on; the date is rewritten in the FTS-0001 form.
  auto expected = concat({headerAtDefaultNow(mainAddress, hub),
                          expectedMessage(fields, 280, 1, 0x0083, "09 Dec 25  07:05:00"), {0, 0}});
  // The record attribute is 0x0183 with Local (0x0100) removed, giving 0x0083.
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"), expected);
  EXPECT_FALSE(system.dir.exists("netmail/1.MSG"));  // Kill/Sent
  // The log line names the destination and the via, both with point 0.
  EXPECT_NE(run.out.find("   2:280/1.0  via  2:280/1.0\n"), std::string::npos) << run.out;
}

TEST(PacketWriting, LongNamesAndSubjectAreCutForOtherReaders) {
  PackerSystem system;
  NetmailFields fields;
  fields.from = std::string(36, 'F');  // fills the field without a terminator
  fields.to = std::string(40, 'T');
  fields.subject = std::string(72, 'S');
  fields.date = "garbage";
  system.writeMsg(1, fields);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);

  NetmailFields cut = fields;
  // Each packed string keeps at most one byte less than its stored field: 36 or 40 characters
  // become 35, and 72 become 71.
  cut.from = std::string(35, 'F');
  cut.to = std::string(35, 'T');
  cut.subject = std::string(71, 'S');
  auto expected = concat({headerAtDefaultNow(mainAddress, hub),
                          expectedMessage(cut, 280, 1, 0x0001, "00 Jan 00  00:00:00"), {0, 0}});
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"), expected);
}

TEST(PacketWriting, TwoMessagesToOneViaShareAPacketAndASecondRunStartsANewOne) {
  PackerSystem system;
  NetmailFields toHub, toPoint;
  toPoint.to = "Point Five";
  // The TOPT kludge does not change the route, because the header's destination is still 280/1, so
  // both records share the hub's packet.
  toPoint.text = "\x01TOPT 5\rFor the point\r";
  system.writeMsg(1, toHub);
  system.writeMsg(2, toPoint);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  auto first = concat({headerAtDefaultNow(mainAddress, hub), expectedMessage(toHub, 280, 1, 0x0001, toHub.date),
                       expectedMessage(toPoint, 280, 1, 0x0001, toPoint.date), {0, 0}});
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"), first);
  // Without Kill/Sent the messages stay, marked Sent, and are not packed again.
  auto kept = system.dir.readBytes("netmail/1.MSG");
  // Byte 186 is the low byte of the stored header's attribute word: 0x09 is Private (0x01) plus
  // Sent (0x08).
  EXPECT_EQ(kept[186], 0x09);

  // Advancing the clock by one second gives the second run a new packet name and a header whose
  // seconds read 1.
  pinClock(SampleSystem::defaultNow + 1);
  system.writeMsg(3, toHub);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  std::string second = packetBaseName(SampleSystem::defaultNow + 1);
  // The first packet is untouched; message 3 alone goes into the new one.
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{firstName + ".PKT", second + ".PKT"}));
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"), first);
  EXPECT_EQ(system.outboundBytes(second + ".PKT"),
            concat({expectedHeader(mainAddress, hub, 2025, 11, 12, 16, 0, 1),
                    expectedMessage(toHub, 280, 1, 0x0001, toHub.date), {0, 0}}));
}

TEST(PacketWriting, TwoPacketsCreatedInOneSecondGetNamesOneApart) {
  PackerSystem system;
  NetmailFields toHub, toOther;
  toOther.destNode = 2;
  system.writeMsg(1, toHub);
  system.writeMsg(2, toOther);
  // Both destinations go through one via, so both messages share one packet.
  ASSERT_EQ(system.orvout({"2:280/1", "2:280/2", "VIA", "2:280/1"}).status, packetsWaitStatus);  // one via: one packet
  ASSERT_EQ(system.outboundNames().size(), 1u);

  PackerSystem other;
  // Two routes with different vias make one run open two packets in the same second. The second
  // name is one above firstName.
  other.config.packRoutes[0].via = FidoAddress{2, 280, 1, 0};
  other.config.packRoutes[1].via = FidoAddress{2, 280, 2, 0};
  other.writeConfig();
  other.writeMsg(1, toHub);
  other.writeMsg(2, toOther);
  ASSERT_EQ(other.orvout().status, packetsWaitStatus);
  std::string next = packetBaseName(SampleSystem::defaultNow + 1);
  EXPECT_EQ(other.outboundNames(), (std::vector<std::string>{firstName + ".PKT", next + ".PKT"}));
  EXPECT_EQ(other.outboundBytes(next + ".PKT"),
            concat({headerAtDefaultNow(mainAddress, FidoAddress{2, 280, 2, 0}),
                    expectedMessage(toOther, 280, 2, 0x0001, toOther.date), {0, 0}}));
}

TEST(PacketWriting, APacketAtTheSizeLimitIsFinishedBeforeTheNextMessage) {
  PackerSystem system;
  // One unit here is 1024 bytes. With a header of 58 bytes and records of about 660 bytes, the
  // first packet is still under 1024 after message 1. It passes 1024 after message 2, so message 3
  // opens a second packet.
  system.config.maxPacketSize = 1;
  system.writeConfig();
  NetmailFields big;
  big.text = std::string(600, 'x') + "\r";  // a record of 660 bytes
  system.writeMsg(1, big);
  system.writeMsg(2, big);  // the first packet passes 1024 bytes by this message
  system.writeMsg(3, big);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  std::string next = packetBaseName(SampleSystem::defaultNow + 1);
  ASSERT_EQ(system.outboundNames(), (std::vector<std::string>{firstName + ".PKT", next + ".PKT"}));
  auto record = expectedMessage(big, 280, 1, 0x0001, big.date);
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"),
            concat({headerAtDefaultNow(mainAddress, hub), record, record, {0, 0}}));
  EXPECT_EQ(system.outboundBytes(next + ".PKT"), concat({headerAtDefaultNow(mainAddress, hub), record, {0, 0}}));
}

TEST(PacketWriting, WithoutSizeLimitEverythingGoesIntoOnePacket) {
  PackerSystem system;
  NetmailFields big;
  // Three records of about 3000 bytes each all share one packet when no limit is configured.
  big.text = std::string(3000, 'x') + "\r";
  for (unsigned n = 1; n <= 3; ++n) system.writeMsg(n, big);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  EXPECT_EQ(system.outboundNames(), std::vector<std::string>{firstName + ".PKT"});
}

TEST(PacketWriting, AnUnfinishedPacketOfAnAbortedRunIsFilledAndFinished) {
  PackerSystem system;
  NetmailFields fields;
  // An aborted run left a packet for the hub from another own address, without end bytes.
  const FidoAddress otherOwn{1, 100, 5, 0};
  auto left = concat({expectedHeader(otherOwn, hub, 2025, 11, 11, 9, 0, 0),
                      expectedMessage(fields, 280, 1, 0x0001, fields.date)});
  // No terminator: this is what a run cut off before finishing leaves.
  system.dir.writeFile("outbound/12345678.OUT", left);
  system.writeMsg(1, fields);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"12345678.PKT"});
  // The old header, with its earlier date, is kept. The new record follows the old one, and only
  // then come the end bytes. The name 12345678 survives the rename from OUT to PKT.
  EXPECT_EQ(system.outboundBytes("12345678.PKT"),
            concat({left, expectedMessage(fields, 280, 1, 0x0001, fields.date), {0, 0}}));
}

TEST(PacketWriting, ATakenPktNameLeavesTheOutOpenForALaterRun) {
  PackerSystem system;
  NetmailFields fields;
  auto left = concat({headerAtDefaultNow(mainAddress, hub), expectedMessage(fields, 280, 1, 0x0001, fields.date)});
  system.dir.writeFile("outbound/12345678.OUT", left);
  // A finished packet already holds the name the OUT would be renamed to.
  auto waiting = concat({headerAtDefaultNow(mainAddress, {2, 280, 9, 0}), {0, 0}});  // its archiver fails
  system.dir.writeFile("outbound/12345678.PKT", waiting);
  system.writeMsg(1, fields);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  // No end bytes in the middle: the next message would otherwise follow a terminator.
  EXPECT_EQ(system.outboundBytes("12345678.PKT"), waiting);
  auto withSecond = concat({left, expectedMessage(fields, 280, 1, 0x0001, fields.date)});
  // The OUT gains the new record but stays unterminated, ready for the next run.
  EXPECT_EQ(system.outboundBytes("12345678.OUT"), withSecond);

  system.dir.writeFile("outbound/12345678.PKT", std::string());
  removeFile(system.dir.file("outbound/12345678.PKT"));
  // With no arguments and no new message, the run still finishes the open packet once its name is
  // free.
  ASSERT_EQ(system.orvout().status, packetsWaitStatus);
  EXPECT_EQ(system.outboundBytes("12345678.PKT"), concat({withSecond, {0, 0}}));
}

TEST(PacketWriting, LowDiskSpaceFinishesThePacketsBeforeANewOne) {
  PackerSystem system;
  NetmailFields fields;
  system.dir.writeFile("outbound/12345678.OUT", headerAtDefaultNow(mainAddress, hub));
  system.writeMsg(1, fields);
  // With free space pinned at this value, the open OUT only gets its end bytes. The message goes
  // into a new packet named for the clock.
  pinFreeSpace(99 * 1024);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"12345678.PKT", firstName + ".PKT"}));
  EXPECT_EQ(system.outboundBytes("12345678.PKT"), concat({headerAtDefaultNow(mainAddress, hub), {0, 0}}));
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"),
            concat({headerAtDefaultNow(mainAddress, hub), expectedMessage(fields, 280, 1, 0x0001, fields.date), {0, 0}}));
}

// An unfinished packet found on disk is made fit before anything is appended to it: a run cut
// off after the end bytes but before the rename, or half-way through a message, would otherwise
// leave messages behind a terminator where no tosser reads them.
struct ReopenCase {
  // Printed with every failing expectation, so the case can be told apart.
  const char* title;
  std::vector<std::uint8_t> left;  // 12345678.OUT as the cut-off run left it
  bool withMessage;                 // the run has a message for the hub
  const char* logLine;              // "" when the repair is silent
  std::vector<std::uint8_t> expected;  // the finished packet of the run
};

TEST(PacketWriting, AnUnfinishedPacketIsRepairedBeforeItIsReopened) {
  NetmailFields fields;
  auto header = headerAtDefaultNow(mainAddress, hub);
  auto message = expectedMessage(fields, 280, 1, 0x0001, fields.date);
  // 40 bytes are the 14 fixed bytes, the 20 date bytes and "Jane P", so the cut falls inside the
  // strings.
  auto cutMessage = std::vector<std::uint8_t>(message.begin(), message.begin() + 40);
  const ReopenCase cases[] = {
      {"end bytes", concat({header, message, {0, 0}}), true, "", concat({header, message, message, {0, 0}})},
      {"end bytes, nothing new", concat({header, message, {0, 0}}), false, "", concat({header, message, {0, 0}})},
      {"a message cut off", concat({header, message, cutMessage}), true, "   12345678.OUT cut back to its last whole message\n",
       concat({header, message, message, {0, 0}})},
      {"a lone type word", concat({header, {2}}), false, "   12345678.OUT cut back to its last whole message\n",
       concat({header, {0, 0}})},
  };
  // Each case gets a fresh system, so no case sees another's outbound.
  for (const ReopenCase& c : cases) {
    PackerSystem system;
    system.dir.writeFile("outbound/12345678.OUT", c.left);
    if (c.withMessage) system.writeMsg(1, fields);
    RunResult run = system.orvout({"2:280/1"});
    ASSERT_EQ(run.status, packetsWaitStatus) << c.title;
    EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"12345678.PKT"}) << c.title;
    EXPECT_EQ(system.outboundBytes("12345678.PKT"), c.expected) << c.title;
    // An empty logLine means the repair must not be logged at all.
    if (*c.logLine) {
      EXPECT_NE(run.out.find(c.logLine), std::string::npos) << c.title << run.out;
    } else {
      EXPECT_EQ(run.out.find("cut back"), std::string::npos) << c.title << run.out;
    }
  }
}

TEST(PacketWriting, APacketCutOffInItsHeaderIsRemoved) {
  // 0 and 57 bytes, both below the 58-byte header: the file is dropped and the message goes into a
  // packet named for the clock.
  for (std::size_t length : {std::size_t{0}, std::size_t{57}}) {
    PackerSystem system;
    NetmailFields fields;
    auto header = headerAtDefaultNow(mainAddress, hub);
    header.resize(length);
    system.dir.writeFile("outbound/12345678.OUT", header);
    system.writeMsg(1, fields);
    RunResult run = system.orvout({"2:280/1"});
    ASSERT_EQ(run.status, packetsWaitStatus);
    EXPECT_NE(run.out.find("   12345678.OUT is shorter than a packet header, removed\n"), std::string::npos) << run.out;
    EXPECT_EQ(system.outboundNames(), std::vector<std::string>{firstName + ".PKT"});
    EXPECT_EQ(system.outboundBytes(firstName + ".PKT"),
              concat({headerAtDefaultNow(mainAddress, hub), expectedMessage(fields, 280, 1, 0x0001, fields.date), {0, 0}}));
  }
  // Also when no message comes: finishing the packets clears it away.
  PackerSystem quiet;
  quiet.dir.writeFile("outbound/12345678.OUT", std::string());
  // With nothing to pack and nothing left to finish, no packet waits for the archiver, so the
  // status is 0 rather than packetsWaitStatus.
  ASSERT_EQ(quiet.orvout().status, 0);
  EXPECT_TRUE(quiet.outboundNames().empty());
}

// The disk fills up half-way through a message: the packet is cut back to the message before,
// the run ends with 249, and the next run finishes a packet every reader decodes.
TEST(PacketWriting, AWriteStoppedByAFullDiskLeavesTheLastWholeMessage) {
  PackerSystem system;
  NetmailFields first, second;
  second.subject = "Second";
  system.writeMsg(1, first);
  system.writeMsg(2, second);
  auto header = headerAtDefaultNow(mainAddress, hub);
  auto firstPacked = expectedMessage(first, 280, 1, 0x0001, first.date);
  auto secondPacked = expectedMessage(second, 280, 1, 0x0001, second.date);
  const std::string out = system.dir.file("outbound/" + firstName + ".OUT");
  // The disk fills 10 bytes into the second record, after the header and the whole first record.
  injectFileFault(FileFault::diskFull, out, header.size() + firstPacked.size() + 10);
  RunResult full = system.orvout({"2:280/1"});
  // The fault is cleared before the checks and the next run, so only the first run sees a full
  // disk.
  injectFileFault(FileFault::none);
  EXPECT_EQ(full.status, 249) << full.out;
  // The partial second record is cut away, and 2.MSG stays in netmail because it was never packed.
  EXPECT_EQ(system.outboundBytes(firstName + ".OUT"), concat({header, firstPacked}));
  EXPECT_TRUE(system.dir.exists("netmail/2.MSG"));

  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  // An independent decoder confirms the finished packet reads as two messages and a terminator.
  std::optional<DecodedPacket> packet = decodePacket(system.outboundBytes(firstName + ".PKT"));
  ASSERT_TRUE(packet);
  EXPECT_TRUE(packet->terminated);
  ASSERT_EQ(packet->messages.size(), 2u);
  EXPECT_EQ(packet->messages[1].subject, "Second");
  EXPECT_EQ(system.outboundBytes(firstName + ".PKT"), concat({header, firstPacked, secondPacked, {0, 0}}));
}

// The hub's packets carry the password of its ORVEX.ND record, cut to eight characters; no other
// record's password, and no log line shows it.
TEST(PacketWriting, APacketCarriesThePasswordOfItsViaNode) {
  PackerSystem system;
  SystemBuilder build(system);
  // The point's password must not be used for packets to its boss node 2:280/1.
  build.node({.address = "2:280/1.5", .password = "POINTPW"})
      .node({.address = "2:280/1", .password = "LONGPASSWORD"})
      .node({.address = "2:280/3", .password = "SHORT"})
      .write();
  NetmailFields toHub, toOther, toThird;
  toOther.destNode = 2;
  toThird.destNode = 3;
  system.writeMsg(1, toHub);
  system.writeMsg(2, toOther);
  system.writeMsg(3, toThird);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  ASSERT_EQ(system.orvout({"2:280/2"}).status, packetsWaitStatus);
  ASSERT_EQ(system.orvout({"2:280/3"}).status, packetsWaitStatus);
  std::map<std::uint16_t, std::string> passwords;
  for (const std::string& name : system.outboundNames()) {
    auto bytes = system.outboundBytes(name);
    ASSERT_GE(bytes.size(), 34u);
    // Keyed by destination node, since each run writes one packet for one via; bytes 26 to 33 are
    // the password field.
    passwords[decodePacket(bytes)->header.destination.node] = std::string(bytes.begin() + 26, bytes.begin() + 34);
  }
  // LONGPASSWORD is cut to eight characters. 2:280/2 has no record, so its password is eight NULs.
  // SHORT is padded with three NULs.
  EXPECT_EQ(passwords, (std::map<std::uint16_t, std::string>{{1, "LONGPASS"},
                                                             {2, std::string(8, '\0')},
                                                             {3, std::string("SHORT\0\0\0", 8)}}));
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_EQ(log.find("LONGPASS"), std::string::npos) << log;
  EXPECT_EQ(log.find("SHORT"), std::string::npos) << log;
}

TEST(PacketFormat, DecodingReadsBackWhatWasEncoded) {
  PackedMessage m{1, 2, 3, 4, 0x0083, 0, "12 Dec 25  16:00:00", "To", "From", "Subject", "Body\r"};
  auto bytes = encodePacketHeader(newPacketHeader(mainAddress, hub, SampleSystem::defaultNow));
  auto record = encodePackedMessage(m);
  bytes.insert(bytes.end(), record.begin(), record.end());
  bytes.push_back(0);
  bytes.push_back(0);
  auto packet = decodePacket(bytes);
  ASSERT_TRUE(packet);
  EXPECT_TRUE(packet->terminated);
  EXPECT_EQ(packet->header.origin, mainAddress);
  EXPECT_EQ(packet->header.destination, hub);
  ASSERT_EQ(packet->messages.size(), 1u);
  EXPECT_EQ(packet->messages[0].subject, "Subject");
  EXPECT_EQ(packet->messages[0].text, "Body\r");
  // This removes the two terminator bytes, the text's NUL, "\r" and "y", leaving the text without
  // its NUL, so decoding fails.
  bytes.resize(bytes.size() - 5);  // cut inside the text
  EXPECT_FALSE(decodePacket(bytes));
}

}  // namespace
}  // namespace orv

// The bundling phase with file-attach messages: the message byte for byte with its FLAGS line
// variants and flavours, pending bundles from earlier messages and from this run, packets sent
// uncompressed, and attach messages that must not be taken for ours.
#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/bytes.h"
#include "foundation/netmail_file.h"
#include "packer/bundle_fixture.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// The sample system's main address sends the packets; the hub receives them.
const FidoAddress mainAddress{2, 280, 100, 0};
const FidoAddress hub{2, 280, 1, 0};

// Our attach message: from ARCmail at the own address to Sysop at the destination, the file's
// path as subject, dated now (the pinned clock), and the text that follows the header.
std::vector<std::uint8_t> expectedAttach(const std::string& path, const FidoAddress& destination,
                                         std::uint16_t attribute, const std::string& text) {
  // The fields expected in our attach message; the date and time are those of the pinned clock.
  StoredMessageHeader h;
  setFieldText(h.fromUserName, "ARCmail");
  setFieldText(h.toUserName, "Sysop");
  setFieldText(h.subject, path);
  setFieldText(h.dateTime, "12 Dec 25  16:00:00");
  h.destZone = destination.zone;
  h.destNet = destination.net;
  h.destNode = destination.node;
  h.destPoint = destination.point;
  h.origZone = 2;
  h.origNet = 280;
  h.origNode = 100;
  h.attribute = attribute;
  // The encoded header is followed by the text and a terminating zero byte.
  auto bytes = encodeStoredMessageHeader(h);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  return bytes;
}

// The MSGID of the sample system's main address with counter value `serial`.
std::string msgid(unsigned serial) {
  // Only the last hex digit follows serial: serial % 16 picks one character, so serial 5 gives '5'
  // and the tests stay below 16.
  return std::string("\x01MSGID: 2:280/100@FidoNet 0643c00") + "0123456789abcdef"[serial % 16] + "\r";
}
const std::string pid = "\x01PID: ORVEX 1.21\r";

struct FlagsCase {
  std::uint8_t nodeFlags;
  bool truncate;
  std::uint8_t status;
  std::uint16_t attribute;
  const char* flagsLine;
};

TEST(AttachMessages, TheMessageByteForByteWithItsFlagsAndFlavour) {
  // With truncation the FLAGS line reads TFS instead of KFS, and the direct flag adds DIR;
  // statuses 1 and 2 change the attribute, which is checked as given.
  const FlagsCase cases[] = {
      {0, false, 0, 0x0191, "\x01" "FLAGS KFS\r"},
      {0, true, 1, 0x0391, "\x01" "FLAGS TFS\r"},             // hold
      {nodeFlag::direct, false, 2, 0x0193, "\x01" "FLAGS DIR KFS\r"},  // crash
      {nodeFlag::direct, true, 0, 0x0191, "\x01" "FLAGS DIR TFS\r"},
  };
  for (const FlagsCase& c : cases) {
    BundleSystem system(BundleSystem::Mailer::attachMessages);
    // The counter starts at 5: the message must carry 5 and the saved configuration 6.
    system.config.msgidCounter = 5;
    if (c.truncate) system.config.optionsB |= options::truncateSentMail;
    SystemBuilder build(system);
    build.node({.address = "2:280/1", .status = c.status, .flags = c.nodeFlags}).write();
    system.writePacket("6A000001.PKT", mainAddress, hub);
    ASSERT_EQ(system.orvout().status, 0) << c.flagsLine;
    EXPECT_EQ(system.dir.readBytes("netmail/1.msg"),
              expectedAttach(system.outbound("00000063.FR1"), hub, c.attribute, msgid(5) + pid + c.flagsLine))
        << c.flagsLine;
    // Only the bundle remains in the outbound: the packet was packed into it.
    EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"00000063.FR1"});
    EXPECT_EQ(system.readConfig().msgidCounter, 6);
  }
}

// A point in our zone gets a TOPT line; a node in another zone gets an INTL line ahead of the
// MSGID. The MSGID counters are 0 and 1, in packet order.
TEST(AttachMessages, PointsAndOtherZonesGetTheirControlLines) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  SystemBuilder build(system);
  build.node({.address = "1:234/5", .capability = 0}).write();
  system.writePacket("6A000001.PKT", mainAddress, {2, 280, 1, 7});
  system.writePacket("6A000002.PKT", mainAddress, {1, 234, 5, 0});
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.dir.readBytes("netmail/1.msg"),
            expectedAttach(system.outbound("00063FF9.FR1"), {2, 280, 1, 7}, 0x0191,
                           msgid(0) + "\x01TOPT 7\r" + pid + "\x01" "FLAGS KFS\r"));
  EXPECT_EQ(system.dir.readBytes("netmail/2.msg"),
            expectedAttach(system.outbound("12E5F000.FR1"), {1, 234, 5, 0}, 0x0191,
                           "\x01INTL 1:234/5 2:280/100\r" + msgid(1) + pid + "\x01" "FLAGS KFS\r"));
}

// Two packets in one run go into one bundle under one attach message.
TEST(AttachMessages, ABundleStaysPendingWhileItsMessageWaits) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  auto first = system.writePacket("6A000001.PKT", mainAddress, hub);
  auto second = system.writePacket("6A000002.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  auto message = system.dir.readBytes("netmail/1.msg");
  EXPECT_FALSE(system.dir.exists("netmail/2.msg"));
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), concat({first, second}));

  // A later run reads the message back and adds to the same bundle.
  auto third = system.writePacket("6A000003.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  // A later run finds the waiting message 1 and adds the third packet to its bundle without
  // writing a second message.
  EXPECT_EQ(findFiles(system.dir.file("netmail/*.MSG")).size(), 1u);
  EXPECT_EQ(system.dir.readBytes("netmail/1.msg"), message);
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), concat({first, second, third}));

  // Once the mailer has sent it and killed the message, a new bundle begins.
  removeFile(system.msgPath(1));
  // Killing the message and emptying the bundle, as a mailer may do after sending, ends the
  // pending state; the next bundle takes suffix FR2, and message 1 is written anew with MSGID
  // counter 1.
  system.dir.writeFile("outbound/00000063.FR1", "");
  system.writePacket("6A000004.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"00000063.FR2"});
  EXPECT_EQ(system.dir.readBytes("netmail/1.msg"),
            expectedAttach(system.outbound("00000063.FR2"), hub, 0x0191, msgid(1) + pid + "\x01" "FLAGS KFS\r"));
}

// A pending bundle for point 2:280... in zone 1 lies in outbound.001. Its message carries only net
// and node, so the INTL and TOPT lines must be read to match the destination 1:234/5.3.
TEST(AttachMessages, APendingBundleOfAPointInAnotherZoneIsFoundByItsControlLines) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  system.dir.makeDirectory("outbound.001");
  system.dir.writeFile("outbound.001/12E5FFFD.TH1", "zip");
  NetmailFields attach;
  attach.from = "ARCMAIL";
  attach.subject = system.dir.file("outbound.001/12E5FFFD.TH1");
  attach.destNet = 234;
  attach.destNode = 5;
  attach.attribute = 0x0191;
  attach.text = "\x01INTL 1:234/5 2:280/100\r\x01TOPT 3\r";
  system.writeMsg(1, attach);
  system.writePacket("6A000001.PKT", mainAddress, {1, 234, 5, 3});
  ASSERT_EQ(system.orvout().status, 0);
  // The archiver must be called with that bundle's path at offset 6, after "-a|-b|", and no new
  // message is written.
  EXPECT_EQ(system.archiverCalls().find(attach.subject + "|"), 6u) << system.archiverCalls();  // after "-a|-b|"
  EXPECT_FALSE(system.dir.exists("netmail/2.msg"));
}

TEST(AttachMessages, AttachesThatAreNotOursNeverNameTheBundle) {
  struct Forged {
    const char* title;
    std::uint16_t attribute;
    std::string path;  // below the sample system's root
  };
  // Each case is an attach message that resembles ours but must not be taken: its file lies
  // outside the outbound, escapes it by .., is reached through a symbolic link, has another
  // attribute or is not a bundle name.
  const Forged cases[] = {
      {"outside the outbound", 0x0191, "elsewhere/00000063.FR1"},
      {"out of the outbound by ..", 0x0191, "outbound/../elsewhere/00000063.FR1"},
      {"through a symbolic link", 0x0191, "outbound/00000063.MO1"},
      {"received, not local", 0x0091, "outbound/00000063.TU1"},
      {"no file attached", 0x0181, "outbound/00000063.TU1"},
      {"not a bundle of ours", 0x0191, "outbound/00000063.ZIP"},
  };
  for (const Forged& c : cases) {
    BundleSystem system(BundleSystem::Mailer::attachMessages);
    system.dir.writeFile("elsewhere/00000063.FR1", "precious");
    // The link in the outbound points at the file outside it, which must stay unchanged.
    symlink(system.dir.file("elsewhere/00000063.FR1").c_str(), system.outbound("00000063.MO1").c_str());
    system.dir.writeFile("outbound/00000063.TU1", "a bundle");
    system.dir.writeFile("outbound/00000063.ZIP", "an archive");
    NetmailFields attach;
    attach.from = "ARCmail";
    attach.subject = system.dir.file(c.path);
    attach.attribute = c.attribute;
    system.writeMsg(1, attach);
    system.writePacket("6A000001.PKT", mainAddress, hub);
    ASSERT_EQ(system.orvout().status, 0) << c.title;
    EXPECT_EQ(system.dir.readFile("elsewhere/00000063.FR1"), "precious") << c.title;
    EXPECT_EQ(system.dir.readFile("outbound/00000063.TU1"), "a bundle") << c.title;
    EXPECT_EQ(system.dir.readFile("outbound/00000063.ZIP"), "an archive") << c.title;
    // Because no existing attach is accepted, a new bundle and message 2 are written.
    EXPECT_TRUE(system.dir.exists("netmail/2.msg")) << c.title;  // a new bundle, attached anew
  }
}

// A node with no compression gets each packet as it is, each under its own attach message, without
// calling the archiver.
TEST(AttachMessages, APacketSentAsItIsIsNeverPending) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  SystemBuilder build(system);
  build.node({.address = "2:280/1", .packer = noCompression}).write();
  system.writePacket("6A000001.PKT", mainAddress, hub);
  system.writePacket("6A000002.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.dir.readBytes("netmail/1.msg"),
            expectedAttach(system.outbound("6A000001.PKT"), hub, 0x0191, msgid(0) + pid + "\x01" "FLAGS KFS\r"));
  EXPECT_EQ(system.dir.readBytes("netmail/2.msg"),
            expectedAttach(system.outbound("6A000002.PKT"), hub, 0x0191, msgid(1) + pid + "\x01" "FLAGS KFS\r"));
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"6A000001.PKT", "6A000002.PKT"}));
  EXPECT_EQ(system.archiverCalls(), "");
  // While they wait for the mailer a later run does not attach them again.
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(findFiles(system.dir.file("netmail/*.MSG")).size(), 2u);
}

TEST(AttachMessages, APathTooLongForASubjectLeavesThePacket) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  // A 45-character directory makes the outbound path too long for the bundle path to fit in a
  // subject.
  std::string deep = "outbound/" + std::string(45, 'd');
  system.dir.makeDirectory(deep);
  setFieldText(system.config.outboundPath, system.dir.file(deep));
  system.writeConfig();
  // writePacket returns the packet bytes, which are also written into the deep outbound.
  system.dir.writeFile(deep + "/6A000001.PKT", system.writePacket("6A000001.PKT", mainAddress, hub));
  RunResult run = system.orvout();
  // The run still succeeds: the packet stays where it is, with no archive call and no message.
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Path too long for a file attach: " + system.dir.file(deep) + "/00000063.FR1"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(system.dir.exists(deep + "/6A000001.PKT"));
  EXPECT_FALSE(system.dir.exists("netmail/1.msg"));
  EXPECT_EQ(system.archiverCalls(), "");
}

}  // namespace
}  // namespace orv

// A whole orvout run: start-up, configuration checks, the command line's errors and help,
// locked and short messages, the own address a packet is sent from, and ORVEX.CF written back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/bytes.h"
#include "packer/packer_fixture.h"
#include "packer/packet_format.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace orv {
namespace {

TEST(OrvoutRun, HelpAndCommandLineErrors) {
  PackerSystem system;
  system.writeMsg(1, NetmailFields{});
  struct HelpCase {
    const char* help;
    int status;
  } helpCases[] = {{"/?", 0}, {"-?", 0}, {"/x", 243}, {"--dry-run", 243}};
  for (const HelpCase& c : helpCases) {
    const char* help = c.help;
    RunResult run = system.orvout({"2:280/1", help});
    EXPECT_EQ(run.status, c.status) << help;
    EXPECT_EQ(run.err, "[  ORVOUT  -  Version 1.21  ]\n");
    EXPECT_EQ(run.out.substr(0, 41), "\n\nORVOUT takes the following parameters: ") << run.out;
  }
  RunResult noVia = system.orvout({"2:280/1", "2:280/2"});
  EXPECT_EQ(noVia.status, 243);
  EXPECT_NE(noVia.out.find("*** ERROR ***    Command line parameter error ->\n"
                           "                    Must specify a 'Via' System!\n"),
            std::string::npos)
      << noVia.out;
  EXPECT_TRUE(system.outboundNames().empty());
  EXPECT_TRUE(system.dir.exists("netmail/1.MSG"));
}

struct ConfigCase {
  const char* detail;
  void (*breakIt)(ConfigRecord&);
};

const ConfigCase configCases[] = {
    {"NETMAIL field missing", [](ConfigRecord& c) { setFieldText(c.netmailPath, ""); }},
    {"NETFILE field missing", [](ConfigRecord& c) { setFieldText(c.inboundPath, ""); }},
    {"OUTBOUND field missing", [](ConfigRecord& c) { setFieldText(c.outboundPath, ""); }},
    {"SYSOP field missing", [](ConfigRecord& c) { setFieldText(c.sysopName, ""); }},
    {"QBBS/RA field missing", [](ConfigRecord& c) { setFieldText(c.messageBasePath, ""); }},
    {"/nonexistent/out does not exist", [](ConfigRecord& c) { setFieldText(c.outboundPath, "/nonexistent/out"); }},
    {"Bad Message Board Number too large", [](ConfigRecord& c) { c.badBoard = 201; }},
    {"Bad Message Board must be defined", [](ConfigRecord& c) { c.badBoard = 0; }},
};

TEST(OrvoutRun, ConfigurationChecks) {
  for (const ConfigCase& c : configCases) {
    PackerSystem system;
    c.breakIt(system.config);
    system.writeConfig();
    RunResult run = system.orvout();
    EXPECT_EQ(run.status, 250) << c.detail;
    EXPECT_NE(run.out.find(std::string("Error in configuration file ->\n                    ") + c.detail + "\n"),
              std::string::npos)
        << run.out;
  }
  PackerSystem boundary;
  boundary.config.badBoard = 200;
  boundary.writeConfig();
  EXPECT_EQ(boundary.orvout().status, 0);
}

TEST(OrvoutRun, ReadOnlyMessagesAreLockedAndShortOnesLeftAlone) {
  PackerSystem system;
  system.writeMsg(1, NetmailFields{});
  chmod(system.msgPath(1).c_str(), 0444);  // read-only, even for root
  system.dir.writeFile("netmail/2.MSG", std::string(189, 'x'));
  setModifiedTime(system.msgPath(2), SampleSystem::defaultNow - 61);  // not being written any more
  RunResult run = system.orvout({"2:280/1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("   1.MSG is LOCKed\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("   2.MSG is too short for a message, left alone\n"), std::string::npos) << run.out;
  EXPECT_TRUE(system.outboundNames().empty());
  EXPECT_EQ(system.dir.readFile("netmail/2.MSG"), std::string(189, 'x'));
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_NE(log.find("ORVOUT  [1.21]  run on 12-Dec-25 at 16:00:00\n   1.MSG is LOCKed\n"), std::string::npos) << log;
}

TEST(OrvoutRun, PacketComesFromTheOwnAddressOfTheMessage) {
  PackerSystem system;
  SystemBuilder build(system);
  build.addresses({"2:280/100", "1:100/5", "2:280/100.9"});
  build.write();
  system.config = build.config();
  system.config.msgidCounter = 77;
  system.writeConfig();

  NetmailFields fromAka;  // from 1:100/5 by its MSGID and header, to 2:280/1 by INTL
  fromAka.origNet = 100;
  fromAka.origNode = 5;
  fromAka.text = "\x01INTL 2:280/1 1:100/5\r\x01MSGID: 1:100/5 0000abcd\rHi\r";
  NetmailFields fromPoint;  // from the own point 2:280/100.9, to another via
  fromPoint.destNode = 2;
  fromPoint.text = "\x01" "FMPT 9\rHi\r";
  NetmailFields fromNode = fromPoint;  // no FMPT: point 0, the main address again
  fromNode.destNode = 3;
  fromNode.text = "Hi\r";
  system.writeMsg(1, fromAka);
  system.writeMsg(2, fromPoint);
  system.writeMsg(3, fromNode);
  ASSERT_EQ(system.orvout({"2:280/1", "2:280/2", "2:280/3", "VIA", "2:280/1"}).status, packetsWaitStatus);

  std::vector<FidoAddress> origins;
  for (const std::string& name : system.outboundNames())
    origins.push_back(decodePacket(system.outboundBytes(name))->header.origin);
  // One packet via 2:280/1 holds all three (its header names the first message's own address).
  ASSERT_EQ(origins.size(), 1u);
  EXPECT_EQ(origins[0], (FidoAddress{1, 100, 5, 0}));
  auto packet = decodePacket(system.outboundBytes(system.outboundNames()[0]));
  EXPECT_EQ(packet->messages.size(), 3u);
  // The run wrote the record back as 1.21 with its counters.
  ConfigRecord back = system.readConfig();
  EXPECT_EQ(back.versionMajor, 1);
  EXPECT_EQ(back.versionMinor, 21);
  EXPECT_EQ(back.msgidCounter, 77);
}

TEST(OrvoutRun, OwnPointIsChosenByFmptAndNotCarriedToTheNextMessage) {
  PackerSystem system;
  SystemBuilder build(system);
  build.addresses({"2:280/100", "2:280/100.9"});
  system.config = build.config();
  system.writeConfig();
  NetmailFields fromPoint;
  fromPoint.text = "\x01" "FMPT 9\rHi\r";
  NetmailFields fromNode;
  fromNode.destNode = 2;
  system.writeMsg(1, fromPoint);
  system.writeMsg(2, fromNode);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  ASSERT_EQ(system.orvout({"2:280/2"}).status, packetsWaitStatus);
  auto names = system.outboundNames();
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(decodePacket(system.outboundBytes(names[0]))->header.origin, (FidoAddress{2, 280, 100, 9}));
  EXPECT_EQ(decodePacket(system.outboundBytes(names[1]))->header.origin, (FidoAddress{2, 280, 100, 0}));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A Kill/Sent message whose file cannot be deleted is marked Sent instead, so that no later run
// packs it a second time.
TEST(OrvoutRun, AKillSentMessageThatCannotBeRemovedIsMarkedSent) {
  PackerSystem system;
  NetmailFields fields;
  fields.attribute = 0x0181;  // Private, Kill/Sent, Local
  system.writeMsg(1, fields);
  injectFault(InjectedFault::removeFails, 1);
  RunResult first = system.orvout({"2:280/1"});
  injectFault(InjectedFault::removeFails, 0);
  ASSERT_EQ(first.status, packetsWaitStatus) << first.out;
  auto names = system.outboundNames();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(decodePacket(system.outboundBytes(names[0]))->messages.size(), 1u);
  StoredMessageHeader left = decodeStoredMessageHeader(system.dir.readBytes("netmail/1.MSG"));
  EXPECT_EQ(left.attribute, 0x0181 | attr::sent);

  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  EXPECT_EQ(system.outboundNames(), names);
  EXPECT_EQ(decodePacket(system.outboundBytes(names[0]))->messages.size(), 1u);
}

// Zones come from the MSGID line when there is no INTL: the message from the own address
// 1:100/5 to 100/1 is zone 1 mail, and goes via 1:100/1.
TEST(OrvoutRun, TheZoneOfAMessageWithoutIntlComesFromItsMsgid) {
  PackerSystem system;
  SystemBuilder build(system);
  build.addresses({"2:280/100", "1:100/5"});
  build.write();
  NetmailFields fields;
  fields.origNet = 100;
  fields.origNode = 5;
  fields.destNet = 100;
  fields.destNode = 1;
  fields.text = "\x01MSGID: 1:100/5 1234abcd\rHello\r";
  system.writeMsg(1, fields);
  RunResult run = system.orvout({"1:100/1"});
  ASSERT_EQ(run.status, packetsWaitStatus);
  EXPECT_NE(run.out.find("   1:100/1.0  via  1:100/1.0\n"), std::string::npos) << run.out;
  auto names = system.outboundNames();
  ASSERT_EQ(names.size(), 1u);
  auto packet = decodePacket(system.outboundBytes(names[0]));
  EXPECT_EQ(packet->header.destination, (FidoAddress{1, 100, 1, 0}));
  EXPECT_EQ(packet->header.origin, (FidoAddress{1, 100, 5, 0}));
}

// Direct mail for a point is not handed to its boss: orvout 2:250/10 /D covers 2:250/10.3 only
// by the point-of-via rule, which names another system.
TEST(OrvoutRun, DirectMailForAPointIsNotRoutedViaItsBoss) {
  PackerSystem system;
  NetmailFields fields;
  fields.destNet = 250;
  fields.destNode = 10;
  fields.text = "\x01TOPT 3\r\x01" "FLAGS DIR\rHello\r";
  system.writeMsg(1, fields);
  auto before = system.dir.readBytes("netmail/1.MSG");
  ASSERT_EQ(system.orvout({"2:250/10", "/D"}).status, 0);
  EXPECT_TRUE(system.outboundNames().empty());
  EXPECT_EQ(system.dir.readBytes("netmail/1.MSG"), before);
  // Not direct, the same message goes via the boss.
  fields.text = "\x01TOPT 3\rHello\r";
  system.writeMsg(1, fields);
  ASSERT_EQ(system.orvout({"2:250/10"}).status, packetsWaitStatus);
  ASSERT_EQ(system.outboundNames().size(), 1u);
  EXPECT_EQ(decodePacket(system.outboundBytes(system.outboundNames()[0]))->header.destination,
            (FidoAddress{2, 250, 10, 0}));
}

}  // namespace
}  // namespace orv

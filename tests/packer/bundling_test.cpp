// The bundling phase with flow files: bundles per destination and day, pending bundles, flow
// file names, flavours, prefixes and zone directories, packets sent uncompressed, archiver
// failures, busy nodes, short packets and the rescan semaphores.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/addresses.h"
#include "packer/bundle_fixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace orv {
namespace {

const FidoAddress mainAddress{2, 280, 100, 0};
const FidoAddress hub{2, 280, 1, 0};

std::string calls(const std::vector<std::vector<std::string>>& runs) {
  std::string text;
  for (const auto& run : runs) {
    for (const std::string& arg : run) text += arg + "|";
    text += "\n";
  }
  return text;
}

TEST(Bundling, PacketsForOneNodeGoIntoOneBundleUntilTheMailerHasSentIt) {
  BundleSystem system;
  auto first = system.writePacket("6A000001.PKT", mainAddress, hub);
  auto second = system.writePacket("6A000002.PKT", mainAddress, hub);
  RunResult run = system.orvout();
  ASSERT_EQ(run.status, 0) << run.out;

  // Friday: bundle 00000063.FR1 (node 100 minus node 1), announced once in the flow file.
  const std::string bundle = system.outbound("00000063.FR1");
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.FR1", "01180001.FLO"}));
  EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), "^" + bundle + "\n");
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), concat({first, second}));
  EXPECT_EQ(system.archiverCalls(), calls({{"-a", "-b", bundle, system.outbound("6A000001.PKT")},
                                           {"-a", "-b", bundle, system.outbound("6A000002.PKT")}}));
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_NE(log.find("   File attach for 2:280/1.0 (00000063.FR1)\n   File attach for 2:280/1.0 (00000063.FR1)\n"),
            std::string::npos)
      << log;

  // The next day the flow file still names it: it takes the next packet, and no line is added.
  pinClock(SampleSystem::defaultNow + 86400);
  auto third = system.writePacket("6A000003.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.FR1", "01180001.FLO"}));
  EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), "^" + bundle + "\n");
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), concat({first, second, third}));

  // The mailer sent it, truncated it and removed the flow file: a new bundle of Saturday, and
  // the empty one of Friday goes.
  system.dir.writeFile("outbound/00000063.FR1", "");
  removeFile(system.outbound("01180001.FLO"));
  system.writePacket("6A000004.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.SA1", "01180001.FLO"}));
  EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), "^" + system.outbound("00000063.SA1") + "\n");
}

TEST(Bundling, APacketNamedLikeOneInThePendingBundleIsRenamedBeforeItGoesIn) {
  BundleSystem system;
  auto first = system.writePacket("6A000001.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  const std::string bundle = system.outbound("00000063.FR1");
  EXPECT_EQ(fileIdentity(bundle)->modifiedSeconds, 0x6A000001);  // the newest packet name in it

  // A later run in the same second names its packet alike; an archiver would replace the first.
  // The next name is taken too, by a packet that this run finishes.
  auto again = system.writePacket("6A000001.PKT", mainAddress, hub);
  auto open = system.writePacket("6A000002.PKT", mainAddress, hub);
  ASSERT_TRUE(renameNoReplace(system.outbound("6A000002.PKT"), system.outbound("6A000002.OUT")));
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.archiverCalls(), calls({{"-a", "-b", bundle, system.outbound("6A000001.PKT")},
                                           {"-a", "-b", bundle, system.outbound("6A000003.PKT")},
                                           {"-a", "-b", bundle, system.outbound("6A000004.PKT")}}));
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), concat({first, again, open}));
  EXPECT_EQ(fileIdentity(bundle)->modifiedSeconds, 0x6A000004);

  // A newer name goes in as it is.
  system.writePacket("6A000010.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_NE(system.archiverCalls().find(system.outbound("6A000010.PKT")), std::string::npos);
  EXPECT_EQ(fileIdentity(bundle)->modifiedSeconds, 0x6A000010);
}

struct FlowCase {
  const char* title;
  FidoAddress destination;
  std::uint8_t status;
  bool truncate;
  const char* flowFile;  // below the sample system's root
  const char* bundle;
};

TEST(Bundling, FlowFileNamesFlavoursPrefixesAndZoneDirectories) {
  const FlowCase cases[] = {
      {"normal", hub, 0, false, "outbound/01180001.FLO", "00000063.FR1"},
      {"hold", hub, 1, false, "outbound/01180001.HLO", "00000063.FR1"},
      {"crash, truncate after sending", hub, 2, true, "outbound/01180001.CLO", "00000063.FR1"},
      {"a point, in its node's flow file", {2, 280, 1, 7}, 0, false, "outbound/01180001.FLO", "00063FF9.FR1"},
      {"another zone", {1, 234, 5, 0}, 0, false, "outbound.001/00EA0005.FLO", "12E5F000.FR1"},
  };
  for (const FlowCase& c : cases) {
    BundleSystem system;
    system.dir.makeDirectory("outbound.001");
    if (c.truncate) system.config.optionsB |= options::truncateSentMail;
    SystemBuilder build(system);
    build.node({.address = formatAddress(c.destination), .status = c.status}).write();
    system.writePacket("6A000001.PKT", mainAddress, c.destination);
    ASSERT_EQ(system.orvout().status, 0) << c.title;
    std::string expected = std::string(c.truncate ? "#" : "^") + system.outbound(c.bundle) + "\n";
    EXPECT_TRUE(system.dir.exists(std::string("outbound/") + c.bundle)) << c.title;
    EXPECT_EQ(system.dir.exists(c.flowFile) ? system.dir.readFile(c.flowFile) : "missing", expected) << c.title;
    EXPECT_EQ(findFiles(system.dir.file("outbound/*.?LO")).size() + findFiles(system.dir.file("outbound.001/*")).size(),
              1u)
        << c.title;
  }
}

TEST(Bundling, LinesAreEndedByLineFeedsAlsoAfterAnotherProgramsLines) {
  for (const char* before : {"^/elsewhere/1234ABCD.PKT\r", "^/elsewhere/1234ABCD.PKT", "^/elsewhere/1234ABCD.PKT\n"}) {
    BundleSystem system;
    system.dir.writeFile("outbound/01180001.FLO", std::string(before));
    system.writePacket("6A000001.PKT", mainAddress, hub);
    ASSERT_EQ(system.orvout().status, 0);
    std::string kept(before);
    if (kept.back() != '\n') kept += "\n";
    EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), kept + "^" + system.outbound("00000063.FR1") + "\n");
  }
}

// A mailer makes a foreign zone's directory when it first needs it; so does orvout, like the
// outbound. One that cannot be made ends the run and keeps the packet.
TEST(Bundling, AMissingZoneDirectoryIsMadeLikeTheOutbound) {
  BundleSystem system;
  ASSERT_EQ(chmod(system.outboundDir().c_str(), 02750), 0);
  ASSERT_EQ(chown(system.outboundDir().c_str(), 1234, 5678), 0);
  system.writePacket("6A000001.PKT", mainAddress, {1, 234, 5, 0});
  ASSERT_EQ(system.orvout().status, 0);
  struct stat made {};
  ASSERT_EQ(stat(system.dir.file("outbound.001").c_str(), &made), 0);
  EXPECT_TRUE(S_ISDIR(made.st_mode));
  EXPECT_EQ(made.st_mode & 07777, 02750u);
  EXPECT_EQ(made.st_uid, 1234u);
  EXPECT_EQ(made.st_gid, 5678u);
  EXPECT_EQ(system.dir.readFile("outbound.001/00EA0005.FLO"), "^" + system.outbound("12E5F000.FR1") + "\n");

  BundleSystem blocked;
  blocked.dir.writeFile("outbound.001", "not a directory");
  blocked.writePacket("6A000001.PKT", mainAddress, {1, 234, 5, 0});
  RunResult run = blocked.orvout();
  EXPECT_EQ(run.status, 247);
  EXPECT_NE(run.out.find("Error opening this file ->\n                    " + blocked.outboundDir() +
                         ".001/00ea0005.bsy\n"),
            std::string::npos)
      << run.out;
  EXPECT_EQ(blocked.outboundNames(), std::vector<std::string>{"6A000001.PKT"});
  EXPECT_EQ(blocked.archiverCalls(), "");
}

TEST(Bundling, OldProductsKeepTheirZonesInTheOldFields) {
  BundleSystem system;  // no directory for zone 9: the run would end if that zone were taken
  auto packet = system.writePacket("6A000001.PKT", {0, 280, 100, 0}, {0, 234, 5, 0});
  packet[24] = 0x29;  // product code
  packet[34] = 2;     // origin zone, old field
  packet[36] = 9;     // not read: both zones come from offset 34
  system.dir.writeFile("outbound/6A000001.PKT", packet);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"002E005F.FR1", "00EA0005.FLO"}));
}

TEST(Bundling, ANodeWithoutCompressionGetsThePacketItselfOnce) {
  BundleSystem system;
  // Truncate-after-sending is for bundles: a truncated packet would be found again.
  system.config.optionsB |= options::truncateSentMail;
  system.writeConfig();
  SystemBuilder build(system);
  build.node({.address = "2:280/1", .packer = noCompression}).write();
  auto packet = system.writePacket("6A000001.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  std::string line = "^" + system.outbound("6A000001.PKT") + "\n";
  EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), line);
  EXPECT_EQ(system.outboundBytes("6A000001.PKT"), packet);
  // It waits there for the mailer; a later run does not list it again, whatever the flavour.
  SystemBuilder crash(system);
  crash.node({.address = "2:280/1", .status = nodeStatus::crash, .packer = noCompression}).write();
  system.dir.writeFile("outbound/01180001.FLO", "~" + system.outbound("6A000001.PKT") + "\r\n");
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"01180001.FLO", "6A000001.PKT"}));
  EXPECT_EQ(system.dir.readFile("outbound/01180001.FLO"), "~" + system.outbound("6A000001.PKT") + "\r\n");
  EXPECT_EQ(system.archiverCalls(), "");
}

TEST(Bundling, TheNodeChoosesItsArchiverAndAnUnknownNodeTheFirst) {
  BundleSystem system;
  setFieldText(system.config.packers[3], system.archiver() + " -three");
  SystemBuilder build(system);
  build.node({.address = "2:280/2.0", .packer = 3}).write();
  system.writePacket("6A000001.PKT", mainAddress, {2, 280, 2, 0});
  system.writePacket("6A000002.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.archiverCalls(),
            calls({{"-three", system.outbound("00000062.FR1"), system.outbound("6A000001.PKT")},
                   {"-a", "-b", system.outbound("00000063.FR1"), system.outbound("6A000002.PKT")}}));
}

// The run ends with its own status, so that cron tells the sysop mail is stuck; the next run
// with a working archiver bundles the packet.
TEST(Bundling, AnArchiverThatFailsLeavesThePacketForALaterRun) {
  struct Case {
    std::string program;
    const char* status;
  };
  for (const Case& c : {Case{"false", "1"}, Case{"/nonexistent/zip -m", "-1"}}) {
    BundleSystem system;
    ScopedEnv fd("FD", system.dir.file("fd"));
    system.dir.makeDirectory("fd");
    setFieldText(system.config.packers[0], c.program);
    system.writeConfig();
    auto packet = system.writePacket("6A000001.PKT", mainAddress, hub);
    RunResult run = system.orvout();
    EXPECT_EQ(run.status, 251);
    std::string program = c.program.substr(0, c.program.find(' '));
    std::string log = system.dir.readFile("config/orvex.log");
    EXPECT_NE(log.find("Error executing this command: " + program + "\n"), std::string::npos) << log;
    EXPECT_NE(log.find(std::string("... Program error code ") + c.status + "\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("File attach"), std::string::npos) << log;
    EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"6A000001.PKT"});
    EXPECT_EQ(system.outboundBytes("6A000001.PKT"), packet);
    EXPECT_TRUE(findFiles(system.dir.file("fd/*")).empty());  // nothing attached, no rescan
    EXPECT_NE(log.find("An archiver failed: packets wait in the outbound for the next run\n"), std::string::npos);

    setFieldText(system.config.packers[0], system.archiver());
    system.writeConfig();
    ASSERT_EQ(system.orvout().status, 0);
    EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.FR1", "01180001.FLO"}));
    EXPECT_EQ(system.outboundBytes("00000063.FR1"), packet);
  }
}

// zip's own lines go to the log behind its name; cron mail gets orvout's lines only.
TEST(Bundling, TheArchiversLinesGoToTheLogAndNotToTheScreen) {
  BundleSystem system;
  setFieldText(system.config.packers[0], "zip -j -m");
  system.writeConfig();
  system.writePacket("6A000001.PKT", mainAddress, hub);
  RunResult run = system.orvout();
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.out.find("adding"), std::string::npos) << run.out;
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_NE(log.find("   zip:   adding: 6A000001.PKT"), std::string::npos) << log;
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.FR1", "01180001.FLO"}));
}

TEST(Bundling, ABusyNodeIsLeftAloneAndOurFlagIsRemovedAfterwards) {
  BundleSystem system;
  system.dir.writeFile("outbound/01180001.BSY", "4711\n");  // the mailer's, in upper case
  system.writePacket("6A000001.PKT", mainAddress, hub);
  system.writePacket("6A000002.PKT", mainAddress, {2, 280, 2, 0});
  RunResult run = system.orvout();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("   2:280/1.0 is busy, 6A000001.PKT left for a later run\n"), std::string::npos) << run.out;
  EXPECT_EQ(system.outboundNames(),
            (std::vector<std::string>{"00000062.FR1", "01180001.BSY", "01180002.FLO", "6A000001.PKT"}));
  EXPECT_EQ(system.dir.readFile("outbound/01180001.BSY"), "4711\n");

  removeFile(system.outbound("01180001.BSY"));
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.outboundNames(),
            (std::vector<std::string>{"00000062.FR1", "00000063.FR1", "01180001.FLO", "01180002.FLO"}));
}

TEST(Bundling, APacketShorterThanItsHeaderIsMovedAsideAnEmptyOneRemoved) {
  BundleSystem system;
  system.dir.writeFile("outbound/6A000001.PKT", std::string(57, 'x'));
  system.dir.writeFile("outbound/6A000002.PKT", "");  // sent and truncated by a mailer
  RunResult run = system.orvout();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("   6A000001.PKT is too short for a packet, renamed 6A000001.BAD\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(run.out.find("6A000002"), std::string::npos) << run.out;
  EXPECT_EQ(system.outboundNames(), std::vector<std::string>{"6A000001.BAD"});
  EXPECT_EQ(system.archiverCalls(), "");
}

TEST(Bundling, CtrlCStopsAfterThePacketInHandAndStillAsksForARescan) {
  BundleSystem system;
  system.dir.makeDirectory("fd");
  ScopedEnv fd("FD", system.dir.file("fd"));
  // This archiver does its work, then the sysop presses Ctrl-C (orvout is its parent).
  system.dir.writeFile("arc-c", "#!/bin/sh\n\"$(dirname \"$0\")/arc\" \"$@\" && kill -INT $PPID\n");
  chmod(system.dir.file("arc-c").c_str(), 0755);
  setFieldText(system.config.packers[0], system.dir.file("arc-c"));
  system.writeConfig();
  system.writePacket("6A000001.PKT", mainAddress, hub);
  system.writePacket("6A000002.PKT", mainAddress, hub);
  RunResult run = system.orvout();
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("   File attach for 2:280/1.0 (00000063.FR1)\n   Aborted by user!\n"), std::string::npos)
      << run.out;
  EXPECT_EQ(system.outboundNames(), (std::vector<std::string>{"00000063.FR1", "01180001.FLO", "6A000002.PKT"}));
  EXPECT_TRUE(system.dir.exists("fd/FDRESCAN.NOW"));
  EXPECT_TRUE(system.dir.exists("fd/FMRESCAN.NOW"));
}

TEST(Bundling, RescanSemaphoresOnlyWhenSomethingWasAttached) {
  BundleSystem system;
  system.dir.makeDirectory("fd");
  ScopedEnv fd("FD", system.dir.file("fd") + "/");
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_TRUE(findFiles(system.dir.file("fd/*")).empty());

  system.dir.writeFile("fd/FDRESCAN.NOW", "old");
  system.writePacket("6A000001.PKT", mainAddress, hub);
  ASSERT_EQ(system.orvout().status, 0);
  EXPECT_EQ(system.dir.readFile("fd/FDRESCAN.NOW"), "");
  EXPECT_EQ(system.dir.readFile("fd/FMRESCAN.NOW"), "");

  // Without FD nothing is created, and nothing fails.
  ScopedEnv noFd("FD", std::nullopt);
  system.writePacket("6A000002.PKT", mainAddress, hub);
  EXPECT_EQ(system.orvout().status, 0);
}

}  // namespace
}  // namespace orv

// Links and other files that local users plant in the net mail and outbound directories, and
// flow-file lines that point outside the outbound: orvout (run as root by the test runner)
// never writes through them, never packs or bundles what they point to, and logs each one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/bytes.h"
#include "packer/bundle_fixture.h"
#include "platform/fault_injection.h"
#include "platform/files.h"

namespace orv {
namespace {

const FidoAddress mainAddress{2, 280, 100, 0};
const FidoAddress hub{2, 280, 1, 0};
const FidoAddress other{2, 280, 2, 0};
const FidoAddress third{2, 280, 3, 0};

// Outside files with the modes a root-only secret has; each must come through unchanged.
class PlantedFiles : public ::testing::Test {
 protected:
  PlantedFiles() { system.dir.makeDirectory("elsewhere"); }

  std::string outside(const std::string& name) const { return system.dir.file("elsewhere/" + name); }
  void writeOutside(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    system.dir.writeFile("elsewhere/" + name, bytes);
    chmod(outside(name).c_str(), 0600);
    secrets_.emplace_back(name, bytes);
  }
  void plantLink(const std::string& relative, const std::string& target) {
    ASSERT_EQ(symlink(target.c_str(), system.dir.file(relative).c_str()), 0) << relative;
  }
  void expectSecretsUnchanged() {
    for (const auto& [name, bytes] : secrets_) EXPECT_EQ(system.dir.readBytes("elsewhere/" + name), bytes) << name;
  }
  // No bundle, packet or flow file of the outbound holds any byte sequence of the secrets.
  void expectNothingOfTheSecretsInTheOutbound() {
    for (const FoundFile& entry : findFileNames(system.outbound("*"))) {
      struct stat info {};
      if (lstat(entry.path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      std::vector<std::uint8_t> bytes = system.dir.readBytes("outbound/" + entry.name);
      std::string text(bytes.begin(), bytes.end());
      for (const auto& [name, secret] : secrets_) {
        std::string marker(secret.end() - 8, secret.end());
        EXPECT_EQ(text.find(marker), std::string::npos) << name << " found in " << entry.name;
      }
    }
  }
  std::string log() const { return system.dir.readFile("config/orvex.log"); }
  void expectLogged(const std::string& line) const {
    EXPECT_NE(log().find(line + "\n"), std::string::npos) << line << "\n" << log();
  }

  BundleSystem system;
  std::vector<std::pair<std::string, std::vector<std::uint8_t>>> secrets_;
};

std::vector<std::uint8_t> withMarker(std::vector<std::uint8_t> bytes, const std::string& marker) {
  bytes.insert(bytes.end(), marker.begin(), marker.end());
  return bytes;
}

TEST_F(PlantedFiles, LinksInTheOutboundAreNeverWrittenNorBundled) {
  // An open packet and a finished packet for the hub, each a link to a root-only file that
  // reads as a packet header; and the zone directory the second one's bytes name.
  std::vector<std::uint8_t> header = system.writePacket("6A000001.PKT", mainAddress, hub);
  removeFile(system.outbound("6A000001.PKT"));
  writeOutside("open.pkt", withMarker(header, "SECRET01"));
  writeOutside("done.pkt", withMarker(header, "SECRET02"));
  plantLink("outbound/6A000009.OUT", outside("open.pkt"));
  plantLink("outbound/6A000008.PKT", outside("done.pkt"));
  // The hub's flow file is a link to a file the mailer must never read as ours.
  writeOutside("authorized_keys", withMarker({}, "ssh-rsa SECRET03"));
  plantLink("outbound/01180001.FLO", outside("authorized_keys"));
  // A FIFO in a packet's or a sent bundle's name would hang a reader.
  ASSERT_EQ(mkfifo(system.outbound("6A000007.PKT").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(system.outbound("00000063.TH1").c_str(), 0600), 0);
  // A message for the hub makes the run look for open packets to append to.
  system.writeMsg(1, NetmailFields{});
  // A real packet for the hub, which waits while the hub's flow file is a link.
  auto waiting = system.writePacket("6A000002.PKT", mainAddress, hub);

  RunResult run = system.orvout({"2:280/1"});
  EXPECT_EQ(run.status, 0) << run.out;
  expectSecretsUnchanged();
  expectNothingOfTheSecretsInTheOutbound();
  EXPECT_EQ(system.archiverCalls(), "");
  EXPECT_TRUE(system.dir.exists("outbound/00000063.TH1"));
  expectLogged("   " + system.outbound("6A000009.OUT") + " is a symbolic link, left alone");
  expectLogged("   " + system.outbound("6A000008.PKT") + " is a symbolic link, left alone");
  expectLogged("   " + system.outbound("6A000007.PKT") + " is not a regular file, left alone");
  expectLogged("   " + system.outbound("01180001.FLO") + " is a symbolic link, left alone");
  EXPECT_EQ(system.outboundBytes("6A000002.PKT"), waiting);
  struct stat info {};
  ASSERT_EQ(lstat(system.outbound("6A000009.OUT").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));  // not finished, not renamed
}

TEST_F(PlantedFiles, AFlowFileLineOutsideTheOutboundIsLeftAsItIs) {
  system.dir.makeDirectory("elsewhere/dir");
  // A pending bundle named outside, and one named inside through a link that points nowhere yet.
  std::string evil = outside("evil.MO1");
  std::string flow = "#" + evil + "\n";
  system.dir.writeFile("outbound/01180002.FLO", flow);
  plantLink("outbound/0000005E.MO1", outside("dangling.MO1"));
  system.dir.writeFile("outbound/01180003.FLO", "^" + system.outbound("0000005E.MO1") + "\n");
  // A link where the next new bundle of 2:280/3 would be named: the name counts as taken.
  plantLink("outbound/00000061.FR1", outside("named.FR1"));
  auto toOther = system.writePacket("6A000001.PKT", mainAddress, other);
  auto toThird = system.writePacket("6A000002.PKT", mainAddress, third);

  RunResult run = system.orvout();
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_FALSE(system.dir.exists("elsewhere/evil.MO1"));
  EXPECT_FALSE(system.dir.exists("elsewhere/dangling.MO1"));
  EXPECT_FALSE(system.dir.exists("elsewhere/named.FR1"));
  expectLogged("   " + system.outbound("01180002.FLO") + " names " + evil +
               ", which is not in the outbound directory: line left as it is");
  // Each packet went into a new bundle inside the outbound, announced behind the old line.
  EXPECT_EQ(system.outboundBytes("00000062.FR1"), toOther);
  EXPECT_EQ(system.dir.readFile("outbound/01180002.FLO"), flow + "^" + system.outbound("00000062.FR1") + "\n");
  EXPECT_EQ(system.outboundBytes("00000061.FR2"), toThird);
}

TEST_F(PlantedFiles, NetmailLinksAreNeitherPackedNorMarkedSent) {
  NetmailFields fields;
  system.writeMsg(5, fields);
  std::vector<std::uint8_t> message = system.dir.readBytes("netmail/5.MSG");
  removeFile(system.msgPath(5));
  writeOutside("5.MSG", withMarker(std::vector<std::uint8_t>(message.begin(), message.end() - 1), "SECRET04"));
  plantLink("netmail/5.MSG", outside("5.MSG"));
  ASSERT_EQ(mkfifo(system.msgPath(6).c_str(), 0600), 0);
  system.writeMsg(7, fields);

  RunResult run = system.orvout({"2:280/1"});
  EXPECT_EQ(run.status, 0) << run.out;
  expectSecretsUnchanged();
  expectNothingOfTheSecretsInTheOutbound();
  expectLogged("   " + system.msgPath(5) + " is a symbolic link, left alone");
  expectLogged("   " + system.msgPath(6) + " is not a regular file, left alone");
  // 7.MSG went on its way as usual.
  EXPECT_NE(system.outboundNames(), std::vector<std::string>{});
  EXPECT_EQ(decodeStoredMessageHeader(system.dir.readBytes("netmail/7.MSG")).attribute & attr::sent, attr::sent);
}

// In the FrontDoor style the attach messages of the net mail directory are read for pending
// bundles: a FIFO among them would hang the run, a link would read someone else's file.
TEST(PlantedAttachMessages, AreLeftAloneWithALogLine) {
  BundleSystem system(BundleSystem::Mailer::attachMessages);
  ASSERT_EQ(mkfifo(system.msgPath(8).c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", system.msgPath(9).c_str()), 0);
  auto packet = system.writePacket("6A000001.PKT", mainAddress, hub);
  RunResult run = system.orvout();
  EXPECT_EQ(run.status, 0) << run.out;
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_NE(log.find("   " + system.msgPath(8) + " is not a regular file, left alone\n"), std::string::npos) << log;
  EXPECT_NE(log.find("   " + system.msgPath(9) + " is a symbolic link, left alone\n"), std::string::npos) << log;
  EXPECT_EQ(system.outboundBytes("00000063.FR1"), packet);
}

// The net mail and outbound directories must be there and readable: a run over a directory it
// cannot list would pack nothing and say nothing.
TEST_F(PlantedFiles, AnUnlistableOrMisplacedDirectoryIsAConfigurationError) {
  system.writeMsg(1, NetmailFields{});
  injectFileFault(FileFault::openForReading, system.netmailDir());
  RunResult unreadable = system.orvout({"2:280/1"});
  injectFileFault(FileFault::none);
  EXPECT_EQ(unreadable.status, 250);
  EXPECT_NE(unreadable.out.find(system.netmailDir() + " cannot be listed (Permission denied)\n"), std::string::npos)
      << unreadable.out;

  injectFileFault(FileFault::openForReading, system.outboundDir());
  EXPECT_EQ(system.orvout({"2:280/1"}).status, 250);
  injectFileFault(FileFault::none);

  system.dir.writeFile("plainfile", "x");
  setFieldText(system.config.netmailPath, system.dir.file("plainfile"));
  system.writeConfig();
  RunResult file = system.orvout({"2:280/1"});
  EXPECT_EQ(file.status, 250);
  EXPECT_NE(file.out.find(system.dir.file("plainfile") + " is not a directory\n"), std::string::npos) << file.out;
  EXPECT_TRUE(system.outboundNames().empty());
}

}  // namespace
}  // namespace orv

// The whole road with real peers from Debian packages, on loopback only: orvout packs net mail
// into zip bundles (zip -j -m) and flow files; a binkd polls a second binkd and sends the
// outbound; crashmail on the receiving side unpacks and tosses what arrived. Every message must
// arrive intact, the flow files must be consumed and no bundle or packet left behind. Every
// process the test starts is stopped, also when it fails half-way.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/bytes.h"
#include "foundation/netmail_file.h"
#include "packer/packer_fixture.h"
#include "packer/packet_format.h"
#include "packer/run_lock.h"
#include "platform/files.h"
#include "support/peer_process.h"
#include "support/system_builder.h"

namespace orv {
namespace {

struct Arrived {
  std::string from, to, subject, text;
  auto operator<=>(const Arrived&) const = default;
};

void PrintTo(const Arrived& m, std::ostream* os) {
  *os << "{\"" << m.from << "\" to \"" << m.to << "\": \"" << m.subject << "\", " << m.text.size() << " bytes}";
}

// The configurations name their directories below "{root}".
std::string withRoot(std::string text, const std::string& root) {
  const std::string mark = "{root}";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + root.size()))
    text.replace(at, mark.size(), root);
  return text;
}

std::string binkdConfig(const std::string& name, const std::string& address, int port, const std::string& outbound,
                        const std::string& inbound, const std::string& peer) {
  return "log {root}/" + name + "/binkd.log\nloglevel 4\nconlog 4\n" +          //
         "domain fidonet " + outbound + " 2\naddress " + address + "@fidonet\n" +  //
         "sysname \"" + name + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\nnodeinfo 115200,TCP,BINKP\n" +
         "iport " + std::to_string(port) + "\noport " + std::to_string(port) + "\n" +  //
         "inbound " + inbound + "\ninbound-nonsecure " + inbound + "\ntemp-inbound {root}/" + name + "/tmp\n" +
         "try 1\nhold 1s\n" + peer + "\n";
}

// The configurations of the sending binkd in a/ (2:280/100, the system's outbound) and of the
// receiving one in b/ (2:280/1, its own inbound); the receiver's port, or -1.
int writeBinkdPair(const PackerSystem& system) {
  const std::string root = system.dir.path();
  int port = freeLoopbackPort();
  if (port <= 0) return -1;
  system.dir.writeFile("a/binkd.cfg",
                       withRoot(binkdConfig("a", "2:280/100", freeLoopbackPort(), system.outboundDir(), "{root}/a/tmp",
                                            "node 2:280/1@fidonet 127.0.0.1:" + std::to_string(port) + " -"),
                                root));
  system.dir.writeFile("b/binkd.cfg", withRoot(binkdConfig("b", "2:280/1", port, "{root}/b/outbound", "{root}/b/inbound",
                                                           "node 2:280/100@fidonet - -"),
                                               root));
  return port;
}

TEST(BinkdInterop, BundlesTravelFromOneBinkdToAnotherAndAreTossedIntact) {
  std::string binkd = findProgram({"/usr/sbin/binkd", "/usr/bin/binkd"});
  std::string crashmail = findProgram({"/usr/bin/crashmail", "/usr/local/bin/crashmail"});
  std::string zip = findProgram({"/usr/bin/zip"});
  std::string unzip = findProgram({"/usr/bin/unzip"});
  if (binkd.empty() || crashmail.empty() || zip.empty() || unzip.empty())
    GTEST_SKIP() << "binkd, crashmail, zip or unzip is not installed (make test installs them)";

  // The sending system 2:280/100: zip for its hub 2:280/1, packets as they are for the hub's
  // point 2:280/1.5, which shares the hub's flow file.
  PackerSystem system;
  system.config.optionsA |= options::binkleyEnvironment;
  system.config.optionsB = 0;
  setFieldText(system.config.packers[0], "zip -j -m -q");
  system.config.packRoutes[0].via = {2, 280, 1, 0};
  SystemBuilder build(system);
  build.node({.address = "2:280/1"}).node({.address = "2:280/1.5", .packer = noCompression}).write();

  std::vector<NetmailFields> messages(6);
  for (std::size_t i = 0; i < messages.size(); ++i) {
    messages[i].subject = "Message " + std::to_string(i + 1);
    messages[i].text = "\x01MSGID: 2:280/100 1234567" + std::to_string(i) + "\rLine one\rLine \x82\xE1 two\r";
  }
  messages[1].to = "Crash Sysop";
  messages[2].text = "\x01MSGID: 2:280/100 0000abcd\r" + std::string(5000, 'x') + "\r";
  for (std::size_t i = 4; i < messages.size(); ++i) {  // for the point
    messages[i].to = "Point Five";
    messages[i].text = "\x01TOPT 5\r" + messages[i].text;
  }
  // Three runs in one second: the point's mail to the point itself, the hub's by the configured
  // route, and a late message that goes into the hub's bundle, still pending, in a packet of
  // the same name as the one already in it.
  for (unsigned i = 4; i < messages.size(); ++i) system.writeMsg(i + 1, messages[i]);
  ASSERT_EQ(system.orvout({"2:280/1.5"}).status, 0);
  for (unsigned i = 0; i < 4; ++i) system.writeMsg(i + 1, messages[i]);
  ASSERT_EQ(system.orvout().status, 0);
  NetmailFields late;
  late.subject = "Late";
  late.text = "Packed by the third run\r";
  system.writeMsg(7, late);
  messages.push_back(late);
  ASSERT_EQ(system.orvout().status, 0);

  const std::string out = system.outboundDir();
  auto flow = system.dir.readFile("outbound/01180001.FLO");
  EXPECT_EQ(std::count(flow.begin(), flow.end(), '\n'), 2) << flow;  // the bundle and the point's packet
  EXPECT_EQ(findFiles(out + "/*.FR?").size(), 1u);

  const std::string root = system.dir.path();
  for (const char* sub : {"a/tmp", "b/tmp", "b/inbound", "b/outbound", "cm/tmp", "cm/netmail", "cm/bad"})
    system.dir.makeDirectory(sub);
  int port = writeBinkdPair(system);
  ASSERT_GT(port, 0);
  {
    PeerProcess receiver({binkd, "-s", root + "/b/binkd.cfg"}, root + "/b", root + "/b/console.txt");
    ASSERT_TRUE(waitForListener(port, 10)) << system.dir.readFile("b/console.txt");
    PeerProcess sender({binkd, "-p", "-P", "2:280/1", root + "/a/binkd.cfg"}, root + "/a", root + "/a/console.txt");
    ASSERT_EQ(sender.wait(30), 0) << system.dir.readFile("a/console.txt");
  }  // the receiver is stopped here

  // The sender's outbound is empty but for binkd's own bookkeeping and orvout's run lock.
  for (const DirEntry& entry : findFiles(out + "/*")) {
    std::string name = entry.name;
    EXPECT_TRUE((name.size() > 4 && name.compare(name.size() - 4, 4, ".try") == 0) || name == runLockFileName)
        << name << " left behind";
  }

  system.dir.writeFile("cm/crashmail.prefs",
                       withRoot("SYSOP \"Hub Sysop\"\nLOGFILE \"{root}/cm/crashmail.log\"\nLOGLEVEL 6\n"
                                "DUPEFILE \"{root}/cm/dupes\" 200\nDUPEMODE IGNORE\nDEFAULTZONE 2\n"
                                "INBOUND \"{root}/b/inbound\"\nOUTBOUND \"{root}/b/outbound\"\nTEMPDIR \"{root}/cm/tmp\"\n"
                                "CREATEPKTDIR \"{root}/cm/tmp\"\nPACKETDIR \"{root}/b/outbound\"\nSTATSFILE \"{root}/cm/stats\"\n"
                                "PACKER \"ZIP\" \"" + zip + " -j %a %f\" \"" + unzip + " -j %a\" \"PK\"\n"
                                "AKA 2:280/1.0\nAKA 2:280/1.5\nDOMAIN \"FidoNet\"\n"
                                "NODE 2:280/100.0 \"ZIP\" \"\"\n"
                                "NETMAIL \"NETMAIL\" 2:280/1.0 MSG \"{root}/cm/netmail\"\n"
                                "AREA \"BAD\" 2:280/1.0 MSG \"{root}/cm/bad\"\n",
                                root));
  PeerProcess tosser({crashmail, "SETTINGS", root + "/cm/crashmail.prefs", "TOSS"}, root + "/cm",
                     root + "/cm/console.txt");
  ASSERT_EQ(tosser.wait(30), 0) << system.dir.readFile("cm/console.txt");

  std::vector<Arrived> arrived;
  for (const TossedMessage& m : readTossedMessages(root + "/cm/netmail"))
    arrived.push_back({fieldText(m.header.fromUserName), fieldText(m.header.toUserName), fieldText(m.header.subject),
                       m.text});
  std::vector<Arrived> expected;
  for (const NetmailFields& fields : messages) expected.push_back({fields.from, fields.to, fields.subject, fields.text});
  std::sort(arrived.begin(), arrived.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(arrived, expected) << system.dir.readFile("cm/crashmail.log");
  EXPECT_TRUE(findFiles(root + "/cm/bad/*.msg").empty());
  EXPECT_TRUE(findFiles(root + "/b/inbound/*").empty()) << "crashmail left mail in the inbound";
}

// A node polled often: 40 sessions in one day, each with a bundle of its own, which the sending
// binkd truncates after sending, as ORVEX.CF asks. Every bundle arrives at the second binkd
// under a name a mailer can send: the day's 35 sequence characters, then names already sent.
TEST(BinkdInterop, FortyBundlesInOneDayArriveUnderNamesAMailerCanSend) {
  std::string binkd = findProgram({"/usr/sbin/binkd", "/usr/bin/binkd"});
  std::string zip = findProgram({"/usr/bin/zip"});
  std::string unzip = findProgram({"/usr/bin/unzip"});
  if (binkd.empty() || zip.empty() || unzip.empty())
    GTEST_SKIP() << "binkd, zip or unzip is not installed (make test installs them)";

  PackerSystem system;
  system.config.optionsA |= options::binkleyEnvironment;
  system.config.optionsB = options::truncateSentMail;
  setFieldText(system.config.packers[0], "zip -j -m -q");
  SystemBuilder(system).node({.address = "2:280/1"}).write();
  const std::string root = system.dir.path();
  for (const char* sub : {"a/tmp", "b/tmp", "b/inbound", "b/outbound", "arrived"}) system.dir.makeDirectory(sub);
  int port = writeBinkdPair(system);
  ASSERT_GT(port, 0);
  PeerProcess receiver({binkd, "-s", root + "/b/binkd.cfg"}, root + "/b", root + "/b/console.txt");
  ASSERT_TRUE(waitForListener(port, 10)) << system.dir.readFile("b/console.txt");

  const std::string sequence = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int sessions = 40;
  for (int i = 0; i < sessions; ++i) {
    NetmailFields fields;
    fields.subject = "Session " + std::to_string(i + 1);
    system.writeMsg(1, fields);
    ASSERT_EQ(system.orvout({"2:280/1"}).status, 0) << i;
    PeerProcess sender({binkd, "-p", "-P", "2:280/1", root + "/a/binkd.cfg"}, root + "/a", root + "/a/console.txt");
    ASSERT_EQ(sender.wait(30), 0) << system.dir.readFile("a/console.txt");
    std::vector<DirEntry> arrived = findFiles(root + "/b/inbound/*");
    ASSERT_EQ(arrived.size(), 1u) << "session " << i + 1 << "\n" << system.dir.readFile("b/console.txt");
    EXPECT_EQ(arrived[0].name, std::string("00000063.FR") + sequence[static_cast<std::size_t>(i) % sequence.size()])
        << "session " << i + 1;
    std::string kept = root + "/arrived/" + std::to_string(i + 1);
    system.dir.makeDirectory("arrived/" + std::to_string(i + 1));
    PeerProcess extract({unzip, "-q", "-o", arrived[0].path, "-d", kept}, kept, kept + ".txt");
    ASSERT_EQ(extract.wait(30), 0) << arrived[0].name;
    removeFile(arrived[0].path);
    std::vector<DirEntry> packets = findFiles(kept + "/*");
    ASSERT_EQ(packets.size(), 1u) << arrived[0].name;
    std::optional<DecodedPacket> packet = decodePacket(*readWholeFile(packets[0].path));
    ASSERT_TRUE(packet && packet->messages.size() == 1) << arrived[0].name;
    EXPECT_EQ(packet->messages[0].subject, fields.subject);
  }
}

}  // namespace
}  // namespace orv

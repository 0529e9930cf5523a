// Interoperability: the tosser of Debian's crashmail package tosses the packets orvout wrote
// into a *.MSG net mail area, and every message must arrive with its names, subject, date,
// attributes and text intact. Runs without a terminal or network; crashmail is stopped by an
// alarm should it ever hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>

#include "foundation/bytes.h"
#include "foundation/netmail_file.h"
#include "packer/packer_fixture.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace orv {
namespace {

std::string findCrashmail() {
  for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    std::string path = std::string(dir) + "/crashmail";
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return "";
}

// Runs crashmail with the settings file; its output goes to log. Returns its exit status.
int runCrashmail(const std::string& program, const std::string& settings, const std::string& directory,
                 const std::string& log) {
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    if (chdir(directory.c_str()) != 0) _exit(126);
    alarm(60);  // a hung tosser ends with the alarm; the test then fails on its status
    execl(program.c_str(), program.c_str(), "SETTINGS", settings.c_str(), "TOSS", static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A hub's crashmail (2:280/1) beside the system in crashmail/, tossing the packets it is given
// into its net mail area; `node` is its NODE line for us. The messages it tossed, read back.
class HubTosser {
 public:
  HubTosser(const PackerSystem& system, const std::string& node) : system_(system), root_(system.dir.path() + "/crashmail") {
    for (const char* sub : {"", "/inbound", "/outbound", "/tmp", "/netmail", "/bad"}) makeDirectory(root_ + sub);
    std::string prefs =
        "SYSOP \"Crash Sysop\"\nLOGFILE \"@/crashmail.log\"\nLOGLEVEL 6\nDUPEFILE \"@/dupes\" 200\n"
        "DUPEMODE IGNORE\nDEFAULTZONE 2\nINBOUND \"@/inbound\"\nOUTBOUND \"@/outbound\"\nTEMPDIR \"@/tmp\"\n"
        "CREATEPKTDIR \"@/tmp\"\nPACKETDIR \"@/outbound\"\nSTATSFILE \"@/stats\"\n"
        "AKA 2:280/1.0\nDOMAIN \"FidoNet\"\n" + node + "\n"
        "NETMAIL \"NETMAIL\" 2:280/1.0 MSG \"@/netmail\"\nAREA \"BAD\" 2:280/1.0 MSG \"@/bad\"\n";
    for (std::size_t at = prefs.find('@'); at != std::string::npos; at = prefs.find('@', at + root_.size()))
      prefs.replace(at, 1, root_);
    system.dir.writeFile("crashmail/crashmail.prefs", prefs);
  }
  // Copies the packets into the inbound and tosses them; crashmail's exit status.
  int toss(const std::vector<std::string>& packetNames) {
    for (const std::string& name : packetNames)
      system_.dir.writeFile("crashmail/inbound/" + name, system_.outboundBytes(name));
    return runCrashmail(findCrashmail(), root_ + "/crashmail.prefs", root_, root_ + "/output.txt");
  }
  std::vector<TossedMessage> tossed() const { return readTossedMessages(root_ + "/netmail"); }
  // What crashmail could not toss: messages of its bad area and packets it renamed.
  std::size_t rejected() const { return findFiles(root_ + "/bad/*.msg").size() + findFiles(root_ + "/inbound/*").size(); }
  std::string log() const { return system_.dir.readFile("crashmail/crashmail.log"); }

 private:
  const PackerSystem& system_;
  std::string root_;
};

std::vector<std::string> packetNames(const PackerSystem& system) {
  std::vector<std::string> names;
  for (const std::string& name : system.outboundNames())
    if (name.ends_with(".PKT")) names.push_back(name);
  return names;
}

// orvout killed at every change it makes to a file (after the end bytes of its packet and
// before their rename among them), then a run with more mail: crashmail tosses every message
// of the packets left, none hides behind end bytes in the middle of a packet.
TEST(CrashmailInterop, AfterAKilledRunEveryMessageIsTossed) {
  if (findCrashmail().empty()) GTEST_SKIP() << "crashmail is not installed (make test installs it)";
  for (long point = 1;; ++point) {
    PackerSystem system;
    system.config.optionsA |= options::binkleyEnvironment;
    SystemBuilder(system).node({.address = "2:280/1", .packer = noCompression}).write();
    std::vector<NetmailFields> messages(4);
    for (std::size_t i = 0; i < messages.size(); ++i) messages[i].subject = "Message " + std::to_string(i + 1);
    system.writeMsg(1, messages[0]);
    system.writeMsg(2, messages[1]);
    pid_t child = fork();
    if (child == 0) {
      killAfterFileChanges(point);
      _exit(system.orvout({"2:280/1"}).status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    bool killed = WIFSIGNALED(status);
    system.writeMsg(3, messages[2]);
    system.writeMsg(4, messages[3]);
    ASSERT_EQ(system.orvout({"2:280/1"}).status, 0) << "kill point " << point;

    HubTosser hub(system, "NODE 2:280/100.0 \"\" \"\"");
    ASSERT_EQ(hub.toss(packetNames(system)), 0) << "kill point " << point;
    std::map<std::string, int> arrived;
    for (const TossedMessage& m : hub.tossed()) ++arrived[fieldText(m.header.subject)];
    for (const NetmailFields& m : messages)
      EXPECT_GE(arrived[m.subject], 1) << m.subject << " lost, kill point " << point << "\n" << hub.log();
    EXPECT_EQ(hub.rejected(), 0u) << "kill point " << point;
    if (!killed) break;
    ASSERT_LT(point, 100);
  }
}

// A hub whose crashmail knows a packet password for us takes our packets: they carry the
// password of the hub's ORVEX.ND record.
TEST(CrashmailInterop, AHubWithAPacketPasswordTossesOurPackets) {
  if (findCrashmail().empty()) GTEST_SKIP() << "crashmail is not installed (make test installs it)";
  PackerSystem system;
  system.config.optionsA |= options::binkleyEnvironment;
  SystemBuilder(system).node({.address = "2:280/1", .password = "PW4HUB", .packer = noCompression}).write();
  NetmailFields fields;
  fields.subject = "For the hub";
  system.writeMsg(1, fields);
  ASSERT_EQ(system.orvout({"2:280/1"}).status, 0);
  HubTosser hub(system, "NODE 2:280/100.0 \"\" \"PW4HUB\"");
  ASSERT_EQ(hub.toss(packetNames(system)), 0);
  std::vector<TossedMessage> tossed = hub.tossed();
  ASSERT_EQ(tossed.size(), 1u) << hub.log();
  EXPECT_EQ(fieldText(tossed[0].header.subject), "For the hub");
  EXPECT_EQ(hub.rejected(), 0u) << hub.log();
  EXPECT_EQ(hub.log().find("assword"), std::string::npos) << hub.log();
}

struct Arrived {
  std::string from, to, subject, date, text;
  std::uint16_t attribute;
  auto operator<=>(const Arrived&) const = default;
};

TEST(CrashmailInterop, TossesEveryMessageOrvoutPacked) {
  std::string crashmail = findCrashmail();
  if (crashmail.empty()) GTEST_SKIP() << "crashmail is not installed (make test installs it)";

  PackerSystem system;
  std::vector<NetmailFields> messages(4);
  messages[0].subject = "Plain private mail";
  messages[0].text = "\x01MSGID: 2:280/100 12345678\rFirst line\r\x01PID: test\rSecond line \x82\xE1\r";
  messages[1].from = std::string(35, 'F');
  messages[1].to = "Crash Sysop";
  messages[1].subject = std::string(71, 'S');
  messages[1].attribute = 0x0183;  // Private, Crash, Kill/Sent, Local
  messages[1].date = "Tue 9 Dec 25 07:05";
  messages[2].subject = "Hold for pickup";
  messages[2].attribute = 0x0200;
  messages[2].text = std::string(3000, 'x') + "\r";
  messages[3].subject = "Numeric date";
  messages[3].date = "9-12-25 7:05";
  for (unsigned i = 0; i < messages.size(); ++i) system.writeMsg(i + 1, messages[i]);
  ASSERT_EQ(system.orvout({"2:280/1", "/C", "/H"}).status, packetsWaitStatus);

  HubTosser hub(system, "NODE 2:280/100.0 \"\" \"\" PACKNETMAIL");
  ASSERT_EQ(hub.toss(system.outboundNames()), 0);

  std::vector<Arrived> arrived;
  for (const TossedMessage& m : hub.tossed()) {
    const StoredMessageHeader& h = m.header;
    // The tosser marks what it writes as sent; every other bit is the packet's.
    arrived.push_back({fieldText(h.fromUserName), fieldText(h.toUserName), fieldText(h.subject),
                       fieldText(h.dateTime), m.text, static_cast<std::uint16_t>(h.attribute & ~attr::sent)});
  }
  std::vector<Arrived> expected;
  const char* dates[] = {"12 Dec 25  16:00:00", "09 Dec 25  07:05:00", "12 Dec 25  16:00:00", "09 Dec 25  07:05:00"};
  for (std::size_t i = 0; i < messages.size(); ++i)
    expected.push_back({messages[i].from, messages[i].to, messages[i].subject, dates[i], messages[i].text,
                        static_cast<std::uint16_t>(messages[i].attribute & ~(attr::sent | attr::local))});
  std::sort(arrived.begin(), arrived.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(arrived.size(), expected.size()) << system.dir.readFile("crashmail/crashmail.log");
  for (std::size_t i = 0; i < std::min(arrived.size(), expected.size()); ++i) {
    EXPECT_EQ(arrived[i].from, expected[i].from);
    EXPECT_EQ(arrived[i].to, expected[i].to);
    EXPECT_EQ(arrived[i].subject, expected[i].subject);
    EXPECT_EQ(arrived[i].date, expected[i].date);
    EXPECT_EQ(arrived[i].attribute, expected[i].attribute) << arrived[i].subject;
    EXPECT_EQ(arrived[i].text, expected[i].text) << arrived[i].subject;
  }
  EXPECT_EQ(hub.rejected(), 0u);
}

}  // namespace
}  // namespace orv

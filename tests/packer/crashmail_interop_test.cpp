// Interoperability: the tosser of Debian's crashmail package tosses the packets orvout wrote
// into a *.MSG net mail area, and every message must arrive with its names, subject, date,
// attributes and text intact. Runs without a terminal or network; crashmail is stopped by an
// alarm should it ever hang.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>

#include "foundation/bytes.h"
#include "foundation/netmail_file.h"
#include "packer/packer_fixture.h"
#include "platform/files.h"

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

  std::string root = system.dir.path() + "/crashmail";
  for (const char* sub : {"", "/inbound", "/outbound", "/tmp", "/netmail", "/bad"}) makeDirectory(root + sub);
  for (const std::string& name : system.outboundNames())
    system.dir.writeFile("crashmail/inbound/" + name, system.outboundBytes(name));
  std::string settings = root + "/crashmail.prefs";
  std::string prefs =
      "SYSOP \"Crash Sysop\"\nLOGFILE \"@/crashmail.log\"\nLOGLEVEL 6\nDUPEFILE \"@/dupes\" 200\n"
      "DUPEMODE IGNORE\nDEFAULTZONE 2\nINBOUND \"@/inbound\"\nOUTBOUND \"@/outbound\"\nTEMPDIR \"@/tmp\"\n"
      "CREATEPKTDIR \"@/tmp\"\nPACKETDIR \"@/outbound\"\nSTATSFILE \"@/stats\"\n"
      "AKA 2:280/1.0\nDOMAIN \"FidoNet\"\nNODE 2:280/100.0 \"\" \"\" PACKNETMAIL\n"
      "NETMAIL \"NETMAIL\" 2:280/1.0 MSG \"@/netmail\"\nAREA \"BAD\" 2:280/1.0 MSG \"@/bad\"\n";
  for (std::size_t at = prefs.find('@'); at != std::string::npos; at = prefs.find('@', at + root.size()))
    prefs.replace(at, 1, root);
  system.dir.writeFile("crashmail/crashmail.prefs", prefs);
  ASSERT_EQ(runCrashmail(crashmail, settings, root, root + "/output.txt"), 0) << system.dir.readFile("crashmail/output.txt");

  std::vector<Arrived> arrived;
  for (const TossedMessage& m : readTossedMessages(root + "/netmail")) {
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
  EXPECT_TRUE(findFiles(root + "/bad/*.msg").empty());
}

}  // namespace
}  // namespace orv

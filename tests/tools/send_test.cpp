// SEND: the net mail message it leaves, byte for byte, for the switches that shape it.
#include <gtest/gtest.h>
#include <sys/time.h>

#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// The pinned clock as it appears in the message's date field.
const char* const dateText = "12 Dec 25  16:00:00";  // the pinned clock
// The MSGID for the primary address with counter 0, the first message after a fresh configuration.
const char* const msgid = "\x01MSGID: 2:280/100@FidoNet 0643c000\r";
const char* const pid = "\x01PID: ORVEX 1.21\r";

class SendTest : public ::testing::Test {
 protected:
  // The three nodelists are 400, 10 and 0 days old. The note has CR LF line ends, a form feed and
  // an unterminated last line, which SEND must filter.
  SendTest() {
    build.addresses({"2:280/100", "2:280/101"}).write();
    writeAged("files/NODELIST.001", 400);
    writeAged("files/NODELIST.002", 10);
    writeAged("files/NODELIST.003", 0);
    system.dir.writeFile("Note.Txt", "Hello\r\nsecond\x0c line\r\nlast");
  }

  // A file whose stamp lies `days` days before the pinned clock.
  void writeAged(const std::string& name, int days) const {
    system.dir.writeFile(name, "data");
    timeval times[2];
    // The extra 60 seconds put each file a minute past its whole number of days. An age of 10 days
    // and a minute still passes /Y10 but not /Y9.
    times[0].tv_sec = times[1].tv_sec = SampleSystem::defaultNow - days * 86400L - 60;
    times[0].tv_usec = times[1].tv_usec = 0;
    ASSERT_EQ(utimes(system.dir.file(name).c_str(), times), 0);
  }
  static std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return text;
  }
  std::vector<std::string> messageNames() const {
    std::vector<std::string> names;
    for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) names.push_back(entry.name);
    return names;
  }

  // The expected bytes of a whole message, sent from "ORVEX Robot" at the pinned date. The origin
  // differs only in the node, so one helper serves both addresses.
  std::string sent(const std::string& to, const std::string& subject, const FidoAddress& dest, std::uint16_t node,
                   std::uint16_t attribute, const std::string& text) const {
    NetmailMessage m{.from = "ORVEX Robot", .to = to, .subject = subject, .dateTime = dateText, .origZone = 2,
                     .origNet = 280, .origNode = node, .origPoint = 0, .destZone = dest.zone, .destNet = dest.net,
                     .destNode = dest.node, .destPoint = dest.point, .attribute = attribute, .text = text};
    return encodeNetmailMessage(m);
  }

  SampleSystem system;
  SystemBuilder build{system};
};

TEST_F(SendTest, AttachesTheFirstFileYoungEnoughAndSendsText) {
  std::string pattern = system.dir.file("files/nodelist.*");
  // A lower-case pattern still matches the NODELIST files. NODELIST.002 is chosen over the
  // also-young .003, and NODELIST.001 is passed over as too old without /Y.
  RunResult run = system.orvtools({"SEND", "/F" + pattern, "/A2:250/10"});
  EXPECT_EQ(run.status, 0);
  std::string chosen = system.dir.file("files/NODELIST.002");
  EXPECT_EQ(run.out, "\n   Sending " + chosen + " to 2:250/10.0 \n");
  ASSERT_EQ(messageNames(), std::vector<std::string>{"1.msg"});
  EXPECT_EQ(system.dir.readFile("netmail/1.msg"),
            sent("Sysop", chosen, {2, 250, 10, 0}, 100, 0x0101 | 0x0010, std::string(msgid) + pid));

  // A destination without a zone takes zone 2, and point 4 adds a TOPT 4 line. The counter is now
  // 1, so the serial ends in 1 and the message is 2.msg. Underscores in /W become spaces, and the
  // form feed is dropped with a warning.
  run = system.orvtools({"SEND", "/A250/10.4", "/T" + system.dir.file("note.txt"), "/WJOHN_Q_PUBLIC"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n   Sending message to 2:250/10.4 \n  Invalid character '0xC' in text file\n");
  EXPECT_EQ(system.dir.readFile("netmail/2.msg"),
            sent("JOHN Q PUBLIC", "Automatic message", {2, 250, 10, 4}, 100, 0x0101,
                 "\x01MSGID: 2:280/100@FidoNet 0643c001\r\x01TOPT 4\r" + std::string(pid) + "Hello\rsecond line\rlast\r"));
}

TEST_F(SendTest, SwitchesGoIntoAttributesAndTheFlagsLine) {
  std::string file = "/F" + system.dir.file("files/NODELIST.003");
  std::string text = "/T" + system.dir.file("note.txt");
  std::string chosen = system.dir.file("files/NODELIST.003");
  struct Case {
    std::vector<std::string> switches;
    std::uint16_t attribute;
    std::string flags;
    std::string logged;
  };
  // Of /C and /H the later switch wins, as both the attribute and the logged tag show. /D and /E
  // with a file add a FLAGS line. With a text only, /E is logged but adds no KFS flag, and /K adds
  // 0x0080.
  const Case cases[] = {
      {{file, "/C", "/H"}, 0x0111 | 0x0200, "", "(H) "},
      {{file, "/H", "/C"}, 0x0111 | 0x0002, "", "(C) "},
      {{file, "/D", "/E"}, 0x0111, "\x01" "FLAGS DIR KFS\r", "(D) (D/S) "},
      {{file, "/E"}, 0x0111, "\x01" "FLAGS KFS\r", "(D/S) "},
      {{file, "/D"}, 0x0111, "\x01" "FLAGS DIR\r", "(D) "},
      {{text, "/E"}, 0x0101, "", "(D/S) "},
      {{text, "/D", "/E"}, 0x0101, "\x01" "FLAGS DIR\r", "(D) (D/S) "},
      {{file, "/K"}, 0x0111 | 0x0080, "", "(K/S) "},
  };
  for (const Case& c : cases) {
    // Emptying the netmail directory makes every case's message 1.msg.
    for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) removeFile(entry.path);
    std::vector<std::string> args{"SEND", "/A2:250/10"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    // The MSGID counter and clock start afresh each time.
    system.writeConfig();
    removeFile(system.dir.file("config/ORVEX.CF.LCK"));
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0);
    bool withFile = c.switches[0] == file;
    std::string body = std::string(msgid) + pid + c.flags + (withFile ? "" : "Hello\rsecond line\rlast\r");
    EXPECT_EQ(system.dir.readFile("netmail/1.msg"),
              sent("Sysop", withFile ? chosen : "Automatic message", {2, 250, 10, 0}, 100, c.attribute, body))
        << c.logged;
    std::string logLine = "   Sending " + (withFile ? chosen : std::string("message")) + " to 2:250/10.0 " + c.logged + "\n";
    EXPECT_NE(run.out.find(logLine), std::string::npos) << run.out;
  }
}

// A destination in zone 1 with /N2 uses the second address 2:280/101. This puts an INTL line
// before the MSGID, and the fixed 190-byte header is compared apart from the text, which ends in a
// NUL byte.
TEST_F(SendTest, OwnAddressAndZones) {
  std::string text = "/T" + system.dir.file("note.txt");
  RunResult run = system.orvtools({"SEND", "/A1:5/6", text, "/N2"});
  EXPECT_EQ(run.status, 0);
  std::string bytes = system.dir.readFile("netmail/1.msg");
  EXPECT_EQ(bytes.substr(0, 190),
            sent("Sysop", "Automatic message", {1, 5, 6, 0}, 101, 0x0101, "").substr(0, 190));
  EXPECT_EQ(bytes.substr(190), std::string("\x01INTL 1:5/6 2:280/101\r\x01MSGID: 2:280/101@FidoNet 0653c000\r") + pid +
                                  "Hello\rsecond line\rlast\r" + '\0');
}

TEST_F(SendTest, OnlyFilesYoungEnoughAreSent) {
  struct Case {
    std::string file;
    std::string days;
    bool sends;
  };
  writeAged("files/FUTURE.DAT", -3);
  // A file stamped 3 days ahead still counts as young. Files 400 days and a minute old fail /Y366
  // but pass /Y400.
  const Case cases[] = {
      {"files/NODELIST.001", "/Y366", false},
      {"files/NODELIST.001", "/Y400", true},
      {"files/NODELIST.002", "/Y9", false},
      {"files/NODELIST.002", "/Y10", true},
      {"files/NODELIST.003", "/Y1", true},
      {"files/FUTURE.DAT", "/Y1", true},
  };
  for (const Case& c : cases) {
    for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) removeFile(entry.path);
    std::string named = system.dir.file(c.file);
    RunResult run = system.orvtools({"SEND", "/F" + named, "/A250/10", c.days});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(messageNames().size(), c.sends ? 1u : 0u) << c.file << c.days;
    if (!c.sends) {
      // A refusal for age still exits 0, writes no message and names the pattern in upper case.
      EXPECT_EQ(run.out, "\n   " + upper(named) + " - no file more recent than " + c.days.substr(2) + " days to send\n");
    }
  }
}

TEST_F(SendTest, RefusalsWriteNothing) {
  const std::string help =
      "\nThe SEND command takes the following parameters: \n\n    SEND /F<file> /A<address> /W<to_who> /T<text> /C /H "
      "/D /K /E /Y<n> /N<n>\n\nwhere:\n\n"
      "       /F<file>            name of the file to send\n"
      "       /A<address>         network address of the destination\n"
      "       /W<to_who>          an (optional) name\n"
      "       /T<text>            name of a file containing the message text\n"
      "       /C                  send file crash\n"
      "       /H                  put file on hold\n"
      "       /D                  sets direct status (file will not be routed)\n"
      "       /K                  mark message as kill/sent\n"
      "       /E                  delete file when sent\n"
      "       /Y<n>               file must be newer than <n> days\n"
      "       /N<n>               use AKA <n> (1-16)\n"
      "       /?                  this help\n";
  std::string file = "/F" + system.dir.file("files/NODELIST.003");
  // A path longer than 71 characters is refused, which is checked with a real file inside an
  // 80-character directory name.
  std::string longDir = "files/" + std::string(80, 'd');
  system.dir.makeDirectory(longDir);
  system.dir.writeFile(longDir + "/F.TXT", "x");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // "/A10" alone is not taken as a destination. With two addresses defined, both /N0 and /N3 are
  // refused. Every case must leave the netmail directory empty.
  const Case cases[] = {
      {{"SEND"}, 243, help},
      {{"SEND", "/?"}, 0, help},
      {{"SEND", "/A2:250/10", "/Q"}, 243, help},
      {{"SEND", file, "/A10"}, 243, "  Destination must be specified\n\n"},
      {{"SEND", "/F" + system.dir.file("files/NONE.*"), "/A250/10"}, 243, "  No file found to send\n\n"},
      {{"SEND", "/T" + system.dir.file("none.txt"), "/A250/10"}, 243, "  Message text file not found\n\n"},
      {{"SEND", "/A250/10"}, 243, "  Either a file or a message text, or both, must be specified\n\n"},
      {{"SEND", file, "/A250/10", "/Y0"}, 243, "  Number of days cannot be less than 1\n\n"},
      {{"SEND", file, "/A250/10", "/N3"}, 243, "  Requested AKA not defined\n\n"},
      {{"SEND", file, "/A250/10", "/N0"}, 243, "  Requested AKA not defined\n\n"},
      {{"SEND", "/F" + system.dir.file(longDir + "/F.TXT"), "/A250/10"}, 243,
       "  Path of the file to send is longer than 71 characters:\n  " + system.dir.file(longDir + "/F.TXT") + "\n\n"},
  };
  for (const Case& c : cases) {
    RunResult run = system.orvtools(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, "\n" + c.out) << c.args.back();
    EXPECT_TRUE(messageNames().empty());
  }
  // No refusal opens the log, so the log file is never created.
  EXPECT_FALSE(system.dir.exists("config/orvex.log"));
}

}  // namespace
}  // namespace orv

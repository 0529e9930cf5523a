// POST: the message a text file becomes, compared with a base the fixture writer lays out,
// and the switches and refusals around it.
#include <gtest/gtest.h>

#include "foundation/bytes.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// The five Hudson base files, compared one by one in expectBaseWith and joined into one string in
// RefusalsLeaveTheBaseAlone to show that a refused run changes none of them.
const char* const baseFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
// The MSGID serial of the pinned clock (low 16 bits 3c00) for node 100 and counter 0.
const char* const msgidOfPrimary = "\x01MSGID: 2:280/100@FidoNet 0643c000\r";
// The PID kludge, which follows the MSGID line at the start of every posted text in these tests.
const char* const pidLine = "\x01PID: ORVEX 1.21\r";

class PostTest : public ::testing::Test {
 protected:
  // Three addresses and four areas. PASS.THROUGH has board 0, and RefusalsLeaveTheBaseAlone
  // expects POST to report such an area as not found.
  explicit PostTest(std::time_t now = SampleSystem::defaultNow) : system(now) {
    build.addresses({"2:280/100", "2:280/101", "1:1/1"})
        .area({.name = "FOO", .board = 7})
        .area({.name = "AKA.TWO", .board = 8})
        .area({.name = "NO.AKA", .board = 9})
        .area({.name = "PASS.THROUGH", .board = 0});
    // TheAreasOwnAddressAndNamesFromTheSwitches expects node 101 for AKA.TWO, so origin AKA 2
    // selects the second listed address. The 0 given to NO.AKA falls back to the primary
    // 2:280/100.
    build.areaRecords()[1].originAka = 2;
    build.areaRecords()[2].originAka = 0;
    // Boards 1 and 3 become net mail boards, and POST refuses /B1 and /B3 with "Can't POST to the
    // net mail board".
    build.config().netmailBoards[0] = 1;
    build.config().netmailBoards[2] = 3;
    build.write();
    // The existing messages are the board 7 message and message 20 in board 2, which is why
    // postedHeader gives the new message number 21.
    writeHudsonBase(system.baseDir(), existing);
  }

  // The file on disk is News.Txt while the switch names NEWS.TXT, so a passing run shows the
  // program finds the file regardless of its case.
  std::string postFile(const std::string& bytes) {
    system.dir.writeFile("News.Txt", bytes);
    return "/F" + system.dir.file("NEWS.TXT");
  }

  // The existing base plus one posted message with this header and text.
  void expectBaseWith(const MessageHeader& added, const std::string& text) {
    // Builds the expected base with the same fixture writer from the existing messages plus the
    // added one, so a wrong header, text, index or info record fails under that file's name.
    std::vector<MessageHeader> headers = buildHeaders(existing);
    std::vector<std::string> texts;
    for (const BaseMessage& m : existing) texts.push_back(m.text);
    headers.push_back(added);
    texts.push_back(text);
    TempDir expected;
    writeHudsonBase(expected.path(), headers, texts);
    for (const char* name : baseFiles) {
      EXPECT_EQ(system.dir.readFile(std::string("msgbase/") + name), expected.readFile(name)) << name;
    }
  }

  // Origin and destination are both the area's own address. The attributes are local plus
  // unmovedEchomail, and the date and time are those of the pinned clock.
  MessageHeader postedHeader(std::uint8_t board, std::uint16_t node) const {
    MessageHeader h;
    h.msgNum = 21;
    h.board = board;
    h.destNet = h.origNet = 280;
    h.destNode = h.origNode = node;
    h.destZone = h.origZone = 2;
    h.msgAttr = messageAttr::local | messageAttr::unmovedEchomail;
    h.postDate.setText("12-12-25");
    h.postTime.setText("16:00");
    h.whoTo.setText("All");
    h.whoFrom.setText("Joe Sysop");
    h.subject.setText("News");
    return h;
  }

  SampleSystem system;
  SystemBuilder build{system};
  std::vector<BaseMessage> existing = {{.board = 7, .text = "Old\r"}, {.board = 2, .msgNum = 20}};
};

TEST_F(PostTest, PostsTheFileIntoTheAreasBoardWithKludgesAndRecordsIt) {
  // The ECHOMAIL.BBS list already holds 0. After the post it is {0, 2}, and 2 is the posted
  // message's position as the third header.
  writeNewMailList(system.baseDir(), "ECHOMAIL.BBS", {0});
  // The expected text traces the filtering. \x01 becomes '@' and CR LF becomes CR. The tab and
  // form feed are kept, and \x07 and \x1b each turn into a space. The unterminated "last" gets two
  // CRs.
  RunResult run = system.orvtools({"POST", postFile("Line\x01one\r\nTab\there\x07\x1b\x0c\r\nlast"), "/AFOO"});
  EXPECT_EQ(run.status, 0);
  std::string name = system.dir.file("NEWS.TXT");
  // The progress line names the file in upper case.
  for (char& c : name) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(run.out, "\n   Posting " + name + " to FOO in board 7\n");
  expectBaseWith(postedHeader(7, 100),
                 std::string(msgidOfPrimary) + pidLine + "Line@one\rTab\there  \x0c\rlast\r\r");
  EXPECT_EQ(readNewMailList(system.baseDir(), "ECHOMAIL.BBS"), (std::vector<std::uint16_t>{0, 2}));
  // One MSGID was written, so the stored counter goes from 0 to 1.
  EXPECT_EQ(system.readConfig().msgidCounter, 1);
}

TEST_F(PostTest, TheAreasOwnAddressAndNamesFromTheSwitches) {
  struct Case {
    const char* what;
    std::vector<std::string> switches;
    std::uint8_t board;
    std::uint16_t node;
    std::string msgid;
    const char* to;
    const char* from;
    std::string subject;
  };
  // The fields are cut as well: 40-character names keep 35 characters, and the 80-character
  // subject keeps 72.
  const std::string longSubject(80, 'S');
  // /B8 takes AKA.TWO's address because board 8 belongs to that area, while /B44 has no area and
  // uses the primary. Area names match regardless of case ("/Ano.aka"). Names are upper-cased and
  // underscores become spaces without trimming, so "__mary_" gives "  MARY ".
  const Case cases[] = {
      {"area of the second address", {"/AAKA.TWO"}, 8, 101, "\x01MSGID: 2:280/101@FidoNet 0653c000\r", "All", "Joe Sysop",
       "News"},
      {"area without an address", {"/Ano.aka"}, 9, 100, msgidOfPrimary, "All", "Joe Sysop", "News"},
      {"board of an area", {"/B8"}, 8, 101, "\x01MSGID: 2:280/101@FidoNet 0653c000\r", "All", "Joe Sysop", "News"},
      {"board without an area", {"/B44"}, 44, 100, msgidOfPrimary, "All", "Joe Sysop", "News"},
      {"names with underscores", {"/AFOO", "/Wjohn_smith", "/R__mary_", "/Sbig_news"}, 7, 100, msgidOfPrimary,
       "JOHN SMITH", "  MARY ", "BIG NEWS"},
      {"names cut to their fields", {"/AFOO", "/W" + std::string(40, 'w'), "/R" + std::string(40, 'r'), "/S" + longSubject},
       7, 100, msgidOfPrimary, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "RRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRRR",
       std::string(72, 'S')},
  };
  // Each case restores the base and the configuration and removes the lock, so every message again
  // gets number 21 and the same MSGID serial.
  for (const Case& c : cases) {
    writeHudsonBase(system.baseDir(), existing);
    system.writeConfig();
    removeFile(system.dir.file("config/ORVEX.CF.LCK"));  // the MSGID clock starts afresh
    std::vector<std::string> args{"POST", postFile("Text\r")};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0) << c.what << run.out;
    MessageHeader header = postedHeader(c.board, c.node);
    header.whoTo.setText(c.to);
    header.whoFrom.setText(c.from);
    header.subject.setText(c.subject);
    SCOPED_TRACE(c.what);
    expectBaseWith(header, c.msgid + pidLine + "Text\r\r\r");
  }
}

// A separate system with its own clock and an empty base. The first message there takes number 1,
// and the date is written month first, then day, then the two-digit year.
TEST_F(PostTest, TheDateOfThePostingDay) {
  SampleSystem later(1796288700);  // 3 December 2026 09:05 UTC
  SystemBuilder(later).area({.name = "FOO", .board = 7}).write();
  writeEmptyHudsonBase(later.baseDir());
  later.dir.writeFile("n.txt", "x");
  ASSERT_EQ(later.orvtools({"POST", "/F" + later.dir.file("n.txt"), "/B7"}).status, 0);
  std::vector<MessageHeader> headers = readHeaders(later.baseDir());
  ASSERT_EQ(headers.size(), 1u);
  EXPECT_EQ(headers[0].postDate.text(), "12-03-26");
  EXPECT_EQ(headers[0].postTime.text(), "09:05");
  EXPECT_EQ(headers[0].msgNum, 1);
}

// Every refusal is checked against the same unchanged base files.
TEST_F(PostTest, RefusalsLeaveTheBaseAlone) {
  const std::string help =
      "\nThe POST command takes the following parameters:\n\n    POST /F<filename> /A<area> /B<board> /W<to_who> "
      "/R<from_who> /S<subject>\n\nwhere:\n\n"
      "       /F<filename>        name of the file to post\n"
      "       /A<area>            name of an echo area\n"
      "       /B<board>           message board number\n"
      "       /W<to_who>          an (optional) name\n"
      "       /R<from_who>        (optional) name of sender\n"
      "       /S<subject>         subject of the message\n"
      "       /?                  this help\n\nUse only ONE of the /A or /B switches\n\n";
  std::string file = postFile("x");
  std::string missing = "/F" + system.dir.file("none.txt");
  // The error message shows the missing path without the /F switch and in upper case.
  std::string missingShown = missing.substr(2);
  for (char& c : missingShown) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  };
  // Switch errors exit with 243, /? with 0 and a missing file with 252. A word without a slash
  // ("FOO") and an unknown switch both print the help. /B300 is outside 1 to 200.
  const Case cases[] = {
      {{"POST"}, 243, help},
      {{"POST", file, "/AFOO", "/?"}, 0, help},
      {{"POST", file, "/X"}, 243, help},
      {{"POST", file, "FOO"}, 243, help},
      {{"POST", file}, 243, "  Board/Area name missing\n\n"},
      {{"POST", "/AFOO"}, 243, "  Name of file to post not specified\n\n"},
      {{"POST", file, "/ANOWHERE"}, 243, "  Area specified (NOWHERE) not found\n\n"},
      {{"POST", file, "/APASS.THROUGH"}, 243, "  Area specified (PASS.THROUGH) not found\n\n"},
      {{"POST", file, "/B1"}, 243, "Can't POST to the net mail board\n\n"},
      {{"POST", file, "/B3"}, 243, "Can't POST to the net mail board\n\n"},
      {{"POST", file, "/B300"}, 243, "  Board number 300 is not between 1 and 200\n\n"},
      {{"POST", missing, "/AFOO"}, 252,
       "\n\n   *** ERROR ***    File not found ->\n                    " + missingShown + "\n"},
  };
  std::string before;
  for (const char* name : baseFiles) before += system.dir.readFile(std::string("msgbase/") + name);
  for (const Case& c : cases) {
    RunResult run = system.orvtools(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    // Every output starts with a newline before the case's text.
    EXPECT_EQ(run.out, "\n" + c.out) << c.args.back();
  }
  std::string after;
  for (const char* name : baseFiles) after += system.dir.readFile(std::string("msgbase/") + name);
  EXPECT_EQ(after, before);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A message that would take number 65535 (a deleted entry in MSGIDX.BBS) is refused, and the
// base stays as it was; 65534 is the last number given.
TEST_F(PostTest, RefusesTheMessageThatWouldTakeNumber65535) {
  build.area({.name = "FOO", .board = 7}).write();
  system.dir.writeFile("news.txt", "News\r\n");
  // With 65533 as the highest number the post takes 65534. With 65534 the next number would be
  // 65535, so the run exits 255 and MSGHDR.BBS and MSGINFO.BBS stay byte-identical.
  for (std::uint16_t highest : {65533, 65534}) {
    SCOPED_TRACE(highest);
    writeHudsonBase(system.baseDir(), {{.board = 7, .text = "Old\r", .msgNum = highest}});
    std::string before = system.dir.readFile("msgbase/MSGHDR.BBS") + system.dir.readFile("msgbase/MSGINFO.BBS");
    RunResult run = system.orvtools({"POST", "/F" + system.dir.file("news.txt"), "/AFOO"});
    if (highest == 65533) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(readHeaders(system.baseDir()).back().msgNum, 65534);
      continue;
    }
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.out.find("*** ERROR ***    Message numbers are used up: run PACK\n"), std::string::npos) << run.out;
    EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BBS") + system.dir.readFile("msgbase/MSGINFO.BBS"), before);
  }
}

}  // namespace
}  // namespace orv

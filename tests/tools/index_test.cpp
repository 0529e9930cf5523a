/*
 * Checks that the INDEX command of orvtools rebuilds MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from
 * the headers alone, comparing each file byte for byte with records built by the helpers. add16,
 * addIndex, addTo and infoBytes lay out the expected little-endian records. The IndexCommand
 * fixture starts each of its tests from the four-message base of fourKinds, with stale index files
 * of the wrong size, so a passing result cannot come from leftover bytes. Further tests cover the
 * screen and log text, follow-up mode, refused arguments, failed syncs, empty and missing bases,
 * odd header values, the singular count line and creating a new base.
 */
#include <gtest/gtest.h>

#include "foundation/startup.h"
#include "msgbase/records.h"
#include "platform/console.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tools/command.h"

namespace orv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the value low byte first, as the base files store it: 0x1234 gives 0x34 then 0x12.
void add16(Bytes& bytes, std::uint16_t value) {
  bytes.push_back(static_cast<std::uint8_t>(value));
  bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// One MSGIDX.BBS record.
void addIndex(Bytes& bytes, std::uint16_t number, std::uint8_t board) {
  // A record is three bytes: the message number as two bytes, then the board.
  add16(bytes, number);
  bytes.push_back(board);
}

// One MSGTOIDX.BBS record holding text, zeros behind it.
void addTo(Bytes& bytes, const std::string& text) {
  // The first byte is the name length, and the name is then padded to 35 bytes, so each record
  // takes 36: "Anne User" gives 9, its nine characters and 26 zeros.
  bytes.push_back(static_cast<std::uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.resize(bytes.size() + 35 - text.size(), 0);
}

// MSGINFO.BBS with the counts of the boards given as {board, count}.
Bytes infoBytes(std::uint16_t low, std::uint16_t high, std::uint16_t total,
                std::vector<std::pair<int, std::uint16_t>> boards) {
  Bytes bytes;
  add16(bytes, low);
  add16(bytes, high);
  add16(bytes, total);
  // 406 bytes are the three 16-bit values above plus a 16-bit count for each of 200 boards, all
  // zero unless set below.
  bytes.resize(406, 0);
  for (auto [board, count] : boards) {
    // The count for board b sits at offset 6 + 2(b-1), low byte first, so board 1 is at 6 and
    // board 200 at 404.
    bytes[6 + 2 * (board - 1)] = static_cast<std::uint8_t>(count);
    bytes[7 + 2 * (board - 1)] = static_cast<std::uint8_t>(count >> 8);
  }
  return bytes;
}

// Covers the four header kinds: live, deleted, received, and both deleted and received. The
// progress line of the first test shows their numbers as 1, 2, 3 and 9.
std::vector<BaseMessage> fourKinds() {
  return {
      {.board = 1, .to = "Anne User", .text = "Hello\r"},
      {.board = 2, .to = "Bert User", .msgAttr = messageAttr::deleted},
      {.board = 1, .to = "Carl User", .msgAttr = messageAttr::received},
      {.board = 3, .to = "Dora User", .msgAttr = messageAttr::deleted | messageAttr::received, .msgNum = 9},
  };
}

class IndexCommand : public ::testing::Test {
 protected:
  // Sets the log format that the expected log lines are written in. The three stale files must be
  // replaced whole, not patched.
  IndexCommand() {
    system.config.logFormat = 3;
    system.writeConfig();
    writeHudsonBase(system.baseDir(), fourKinds());
    // Stale index files that INDEX must replace entirely.
    system.dir.writeFile("msgbase/MSGIDX.BBS", std::string(30, 'x'));
    system.dir.writeFile("msgbase/MSGTOIDX.BBS", std::string(300, 'y'));
    system.dir.writeFile("msgbase/MSGINFO.BBS", std::string(406, 'z'));
  }

  // Deleted headers get number 0xFFFF in MSGIDX.BBS and the name "* Deleted *". A received one
  // keeps its number but gets "* Received *", and deleted wins when both flags are set. In
  // MSGINFO.BBS the high of 9 comes from a deleted header, while the total and board 1's count of
  // 2 take only the live and received messages.
  void expectFourKindsIndexed() {
    Bytes index;
    addIndex(index, 1, 1);
    addIndex(index, 0xFFFF, 2);
    addIndex(index, 3, 1);
    addIndex(index, 0xFFFF, 3);
    EXPECT_EQ(system.dir.readBytes("msgbase/MSGIDX.BBS"), index);
    Bytes to;
    addTo(to, "Anne User");
    addTo(to, "* Deleted *");
    addTo(to, "* Received *");
    addTo(to, "* Deleted *");
    EXPECT_EQ(system.dir.readBytes("msgbase/MSGTOIDX.BBS"), to);
    EXPECT_EQ(system.dir.readBytes("msgbase/MSGINFO.BBS"), infoBytes(1, 9, 2, {{1, 2}}));
  }

  SampleSystem system;
};

// Progress shows each header's number in a seven-character field followed by seven backspaces, so
// each number overwrites the one before it. The header and text files must come out unchanged.
TEST_F(IndexCommand, RebuildsTheThreeFilesFromLiveDeletedAndReceivedHeaders) {
  auto headersBefore = system.dir.readFile("msgbase/MSGHDR.BBS");
  auto textBefore = system.dir.readFile("msgbase/MSGTXT.BBS");
  RunResult run = system.orvtools({"INDEX"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "\n"
            "\n  Recreating message index files ... "
            "[    1]\b\b\b\b\b\b\b[    2]\b\b\b\b\b\b\b[    3]\b\b\b\b\b\b\b[    9]\b\b\b\b\b\b\b"
            "\n\n  4 messages indexed\n\n");
  expectFourKindsIndexed();
  EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BBS"), headersBefore);
  EXPECT_EQ(system.dir.readFile("msgbase/MSGTXT.BBS"), textBefore);
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; INDEX  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Recreating message index files ...\n"
            ": ORVE 12 Dec 16:00:00 4 messages indexed\n"
            "+ ORVE 12 Dec 16:00:00 end\n");
}

// Runs the index step directly, as a follow-up to another command named PACK. The screen lines
// gain an "Index: " prefix and lose the leading blank line, while the log lines stay those of a
// plain INDEX run.
TEST_F(IndexCommand, FollowUpModePrefixesTheScreenLinesOnly) {
  // Sets up the environment and the configuration that runIndex uses, since it is called here
  // without orvtools.
  prepareEnvironment();
  loadConfig();
  ConsoleCapture capture;
  runIndex(CommandContext{"PACK", {}, false});
  EXPECT_EQ(capture.out(),
            "\n  Index: Recreating message index files ... "
            "[    1]\b\b\b\b\b\b\b[    2]\b\b\b\b\b\b\b[    3]\b\b\b\b\b\b\b[    9]\b\b\b\b\b\b\b"
            "\n\n  Index: 4 messages indexed\n\n");
  expectFourKindsIndexed();
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; INDEX  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Recreating message index files ...\n"
            ": ORVE 12 Dec 16:00:00 4 messages indexed\n"
            "+ ORVE 12 Dec 16:00:00 end\n");
}

// Any parameter, here /X, is refused with status 243 before anything is touched. The stale index
// and the configuration stay as they were, and no log file is created.
TEST_F(IndexCommand, AnyArgumentIsRefusedAndChangesNothing) {
  auto config = system.dir.readFile("config/ORVEX.CF");
  RunResult run = system.orvtools({"INDEX", "/X"});
  EXPECT_EQ(run.status, 243);
  EXPECT_EQ(run.out, "\n\nThe INDEX command takes no parameters\n\n");
  EXPECT_EQ(system.dir.readFile("msgbase/MSGIDX.BBS"), std::string(30, 'x'));
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), config);
  EXPECT_FALSE(system.dir.exists("config/orvex.log"));
}

// A new file that cannot be synced (work files, the directory, the marker) never replaces the
// old one.
TEST_F(IndexCommand, AFailedSyncLeavesTheOldIndexFiles) {
  // Fails each of the first four syncs in turn. Whichever one fails, the run ends with status 249,
  // all three stale files survive, and the base directory holds only its five files.
  for (long syncsBefore = 0; syncsBefore < 4; ++syncsBefore) {
    SCOPED_TRACE("sync " + std::to_string(syncsBefore + 1) + " failed");
    // Lets syncsBefore syncs succeed and fails the next one, as the trace names it.
    injectFault(InjectedFault::syncFails, 1, syncsBefore);
    RunResult run = system.orvtools({"INDEX"});
    // Clears the fault so the next round, and later tests, run without it.
    injectFault(InjectedFault::syncFails, 0);
    EXPECT_EQ(run.status, 249);
    EXPECT_EQ(system.dir.readFile("msgbase/MSGIDX.BBS"), std::string(30, 'x'));
    EXPECT_EQ(system.dir.readFile("msgbase/MSGTOIDX.BBS"), std::string(300, 'y'));
    EXPECT_EQ(system.dir.readFile("msgbase/MSGINFO.BBS"), std::string(406, 'z'));
    EXPECT_EQ(findFiles(system.baseDir() + "/*").size(), 5u) << "work files left behind";
  }
}

// An empty base is reported with status 0 and the old index file is left alone, whether the header
// file has no bytes or 186 zero bytes. "IN" is accepted as a short form of INDEX.
TEST(IndexCommandBase, EmptyBaseIsReportedAndNothingWritten) {
  for (std::size_t headerBytes : {std::size_t{0}, std::size_t{186}}) {
    SampleSystem system;
    writeEmptyHudsonBase(system.baseDir());
    system.dir.writeFile("msgbase/MSGHDR.BBS", std::string(headerBytes, '\0'));
    system.dir.writeFile("msgbase/MSGIDX.BBS", std::string("old"));
    RunResult run = system.orvtools({"IN"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n   Message base empty!\n") << headerBytes;
    EXPECT_EQ(system.dir.readFile("msgbase/MSGIDX.BBS"), "old");
  }
}

// With the three index files removed, INDEX still succeeds and creates them. Then, without
// MSGTXT.BBS, it stops with status 247 and names the file it could not open.
TEST(IndexCommandBase, MissingTextFileIsFatal247AndMissingIndexFilesAreCreated) {
  SampleSystem system;
  writeHudsonBase(system.baseDir(), {{.to = "Anne User", .text = "Hi\r"}});
  for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) std::remove(system.dir.file(std::string("msgbase/") + name).c_str());
  EXPECT_EQ(system.orvtools({"INDEX"}).status, 0);
  Bytes index, to;
  addIndex(index, 1, 1);
  addTo(to, "Anne User");
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGIDX.BBS"), index);
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGTOIDX.BBS"), to);
  // One live message on board 1 numbered 1 gives low 1, high 1, total 1, and board 1 counted once.
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGINFO.BBS"), infoBytes(1, 1, 1, {{1, 1}}));

  std::remove(system.dir.file("msgbase/MSGTXT.BBS").c_str());
  RunResult run = system.orvtools({"INDEX"});
  EXPECT_EQ(run.status, 247);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Error opening this file ->\n                    MSGTXT.BBS\n");
}

// Headers with boards 0, 201, 200 and 5, a number 0, an overlong name length, a stray byte inside
// a name field and a partial header at the file's end are all indexed without failing.
TEST(IndexCommandBase, OddBoardsAndNumbersAndDamagedNamesAreIndexedSafely) {
  SampleSystem system;
  std::vector<MessageHeader> headers = buildHeaders({
      {.board = 0, .to = "Nobody"},
      {.board = 201, .to = "Nobody Else", .msgNum = 70},
      {.board = 200, .to = "Last Board"},
      {.board = 5, .to = "Damaged", .msgNum = 1},
  });
  headers[2].msgNum = 0;  // the fixture numbers a 0 on from the message before
  headers[3].whoTo.length = 250;  // more than the 35 bytes of the field
  headers[0].whoTo.chars[30] = 'Q';  // left behind the name by another program; copied as it is
  writeHudsonBase(system.baseDir(), headers, {});
  // A short tail behind the last whole header ends the scan.
  system.dir.writeFile("msgbase/MSGHDR.BBS", system.dir.readFile("msgbase/MSGHDR.BBS") + std::string(100, '\x01'));

  // A lower-case command name is accepted.
  RunResult run = system.orvtools({"index"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("\n\n  4 messages indexed\n\n"), std::string::npos) << run.out;
  Bytes index;
  addIndex(index, 1, 0);
  addIndex(index, 70, 201);
  // Message number 0 is written as it is.
  addIndex(index, 0, 200);
  addIndex(index, 1, 5);
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGIDX.BBS"), index);
  Bytes to;
  addTo(to, "Nobody");
  // Offset 1 + 30 is chars[30] of the first record, just after its length byte, so the stray 'Q'
  // is copied through.
  to[1 + 30] = 'Q';
  addTo(to, "Nobody Else");
  addTo(to, "Last Board");
  // The length of 250 is stored as 35, the field's size, and the name's bytes follow with zero
  // padding.
  to.push_back(35);
  std::string damaged = "Damaged";
  to.insert(to.end(), damaged.begin(), damaged.end());
  to.resize(to.size() + 35 - damaged.size(), 0);
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGTOIDX.BBS"), to);
  // Only boards 1 to 200 are counted; message number 0 lowers lowMsg to 0.
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGINFO.BBS"), infoBytes(0, 70, 2, {{200, 1}, {5, 1}}));
}

// One message gives the singular line. Because it is deleted, the total and every board count stay
// 0, and the low stays 1 although the only number is 42.
TEST(IndexCommandBase, CountsOneMessageInTheSingular) {
  SampleSystem system;
  writeHudsonBase(system.baseDir(), {{.board = 7, .msgAttr = messageAttr::deleted, .msgNum = 42}});
  RunResult run = system.orvtools({"INDEX"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("[   42]\b\b\b\b\b\b\b\n\n  1 message indexed\n\n"), std::string::npos) << run.out;
  EXPECT_EQ(system.dir.readBytes("msgbase/MSGINFO.BBS"), infoBytes(1, 42, 0, {}));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A new system: INDEX makes an empty base in the configured directory and says so; POST and
// IMPORT say which directory has no base and what creates one.
TEST(NewMessageBase, IndexCreatesItAndPostAndImportNameTheDirectory) {
  SampleSystem system;
  SystemBuilder(system).area({.name = "FOO", .board = 7}).write();
  system.dir.writeFile("news.txt", "News\r\n");
  writeNetmailMessage(system.netmailDir(), 1, {.destNode = 100, .text = "Hello\r"});
  // POST and IMPORT both exit with status 247, name the directory that lacks a base, point to
  // INDEX, and create no file there.
  const std::string missing = "   *** ERROR ***    No message base in this directory ->\n                    " +
                              system.baseDir() + " (ORVTOOLS INDEX creates an empty one)\n";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"POST", "/F" + system.dir.file("news.txt"), "/AFOO"}, {"IMPORT"}}) {
    SCOPED_TRACE(command[0]);
    RunResult run = system.orvtools(command);
    EXPECT_EQ(run.status, 247);
    EXPECT_NE(run.out.find(missing), std::string::npos) << run.out;
    EXPECT_EQ(findFiles(system.baseDir() + "/*").size(), 0u);
  }

  // INDEX on the missing base creates four empty files and a MSGINFO.BBS of 406 zero bytes, and
  // says so.
  RunResult index = system.orvtools({"INDEX"});
  EXPECT_EQ(index.status, 0);
  EXPECT_NE(index.out.find("   Created an empty message base in " + system.baseDir() + "\n"), std::string::npos)
      << index.out;
  for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS"}) {
    EXPECT_EQ(system.dir.readFile(std::string("msgbase/") + name), "") << name;
  }
  EXPECT_EQ(system.dir.readFile("msgbase/MSGINFO.BBS"), std::string(406, '\0'));

  // The new base can then be used: POST adds one header, and a second INDEX no longer reports
  // creating a base.
  EXPECT_EQ(system.orvtools({"POST", "/F" + system.dir.file("news.txt"), "/AFOO"}).status, 0);
  EXPECT_EQ(readHeaders(system.baseDir()).size(), 1u);
  EXPECT_EQ(system.orvtools({"INDEX"}).out.find("Created"), std::string::npos);
}

}  // namespace
}  // namespace orv

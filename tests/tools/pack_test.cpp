/*
 * Tests of orvtools PACK, in copy mode, overwrite mode and with /R, and of compactMessageBase
 * called directly. Each test builds a base with writeHudsonBase, packs it, then compares
 * MSGHDR.BBS and MSGTXT.BBS byte for byte with a freshly written base of packedForm(expected), so
 * any difference in layout, numbering or reply fields fails. Overwrite mode is forced by pinning
 * the free disk space low, and the fixture's destructor unpins it. The threeSevenNine helpers hold
 * the screen and log text that several tests share, so a change to PACK's wording shows up in all
 * of them. PackRenumber adds helpers for the netmail directory, whose .MSG files /R renames to
 * consecutive numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <tuple>

#include <unistd.h>

#include "msgbase/records.h"
#include "platform/console.h"
#include "platform/fault_injection.h"
#include "foundation/errors.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/screen_text.h"
#include "tools/pack_compaction.h"

namespace orv {
namespace {

namespace attr = messageAttr;

// Builds `length` bytes of text from seven letters in turn, starting at `letter`, with a '\r' at
// every 60th position (indexes 59, 119, ...). The text therefore has line ends and its length sets
// how many blocks it takes: 600 bytes fill blocks 0 to 2 in the layout test below.
std::string longText(char letter, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += (i % 60 == 59) ? '\r' : static_cast<char>(letter + i % 7);
  return text;
}

// The base that a pack of `messages` must produce: the live ones numbered from 1 with their
// text laid out from block 0 in header order and no reply links.
std::vector<BaseMessage> packedForm(std::vector<BaseMessage> messages) {
  // Deleted messages go first, so the numbering counts live ones only; 3, 7 (deleted), 9 ends as
  // 1, 2.
  std::erase_if(messages, [](const BaseMessage& m) { return (m.msgAttr & attr::deleted) != 0; });
  std::uint16_t number = 0;
  for (auto& m : messages) {
    // New numbers run from 1 in the order given, which must be header order because PACK numbers
    // by header position.
    m.msgNum = ++number;
    // A pack leaves no reply links: the nextReply 9 and prevReply 3 of threeSevenNine both become
    // 0.
    m.prevReply = m.nextReply = 0;
  }
  return messages;
}

class PackCommand : public ::testing::Test {
 protected:
  PackCommand() {
    // The log lines expected below are in the format that logFormat 3 selects, and writeConfig
    // saves it so the tool run by orvtools reads it.
    system.config.logFormat = 3;
    system.writeConfig();
  }
  // A test that pins the free space and then stops at a failed ASSERT never reaches its own unpin.
  // Without this, later tests would be pushed into overwrite mode.
  ~PackCommand() override { pinFreeSpace(std::nullopt); }

  // The messages with their headers in reverse order, so that overwrite mode must set the
  // text aside (as after SORT).
  void writeReversedBase(const std::vector<BaseMessage>& messages) const {
    // Writing the messages first puts their text in message order; reversing only the headers then
    // leaves the first header pointing at the last text.
    writeHudsonBase(system.baseDir(), messages);
    std::vector<MessageHeader> headers = readHeaders(system.baseDir());
    // After the reversal, a rewrite in place that starts at block 0 would overwrite text it has
    // not copied yet, so that text has to be kept in memory or spilled to a file first.
    std::reverse(headers.begin(), headers.end());
    writeHeaders(system.baseDir(), headers);
  }

  // A compaction in place that keeps at most `stashLimit` bytes of text in memory.
  CompactionFiles overwriteFiles(std::size_t stashLimit) const {
    CompactionFiles files;
    // Source and target are the same paths, which is what makes this a compaction in place rather
    // than a copy.
    files.overwrite = true;
    files.headerSource = files.headerTarget = system.dir.file("msgbase/MSGHDR.BBS");
    files.textSource = files.textTarget = system.dir.file("msgbase/MSGTXT.BBS");
    // Overtaken text is written here once the stash grows past stashMemoryLimit bytes; a run that
    // finishes removes the file again.
    files.spillFile = system.dir.file("msgbase/MSGTXT.SPL");
    files.stashMemoryLimit = stashLimit;
    return files;
  }

  // A base file found whatever the case of its name.
  std::string base(const std::string& name) const {
    // resolvePath finds the file under whatever case it has on disk. A missing file reads as
    // "(missing)", so the comparison fails with a readable value and not with an empty string.
    auto bytes = readWholeFile(resolvePath(system.dir.file("msgbase/" + name)));
    return bytes ? std::string(bytes->begin(), bytes->end()) : "(missing)";
  }

  // MSGHDR.BBS and MSGTXT.BBS are byte for byte those of a freshly written base of `expected`.
  void expectBase(const std::vector<BaseMessage>& expected) const {
    TempDir want;
    // The reference is written into a separate temporary directory, so only the two message files
    // are compared; index files are checked elsewhere.
    writeHudsonBase(want.path(), expected);
    EXPECT_EQ(base("MSGHDR.BBS"), want.readFile("MSGHDR.BBS"));
    EXPECT_EQ(base("MSGTXT.BBS"), want.readFile("MSGTXT.BBS"));
  }

  SampleSystem system;
};

// Numbers 3, 7 (deleted) and 9: the worked example, with the users' pointers.
std::vector<BaseMessage> threeSevenNine() {
  // Message 3 replies forward to 9 and 9 back to 3, and 7 is deleted. PACK maps 3 to 1, 9 to 2 and
  // 7 to 0, and clears both reply links.
  return {
      {.board = 1, .from = "Anne User", .subject = "First", .text = longText('a', 600), .msgNum = 3, .nextReply = 9},
      {.board = 2, .from = "Bert User", .subject = "Gone", .msgAttr = attr::deleted, .text = "Deleted text\r",
       .msgNum = 7},
      {.board = 1, .from = "Carl User", .subject = "Third", .msgAttr = attr::received, .text = "Short\r",
       .msgNum = 9, .prevReply = 3},
  };
}

// How PACK of the 3, 7 (deleted), 9 base in copy mode begins on the screen.
std::string threeSevenNineScreenStart() {
  // One progress count for each header read, the deleted one included, which gives 1 to 3 for
  // three old messages.
  return "\n"
         "  Creating backup files ... \n\n"
         "  Packing message base ... " + progressCounters({1, 2, 3}) + "\n"
         "  Deleting backup files ...\n";
}

// What PACK of the 3, 7 (deleted), 9 base and its follow-up INDEX end with, on the screen
// and in a BinkleyTerm-style log.
std::string threeSevenNineScreenEnd() {
  // The percentage is new messages over old, cut down to a whole number: 2 of 3 gives 66 (66.7 is
  // not rounded up). The INDEX that follows counts only the 2 live messages.
  return "\n"
         "   Total old messages:       3\n"
         "   Total new messages:       2\n"
         "   Total deleted:            1\n"
         "   Percentage of old size:   66%\n"
         "\n  Index: Recreating message index files ... " + progressCounters({1, 2}) +
         "\n\n  Index: 2 messages indexed\n\n";
}

// This part of the log is the same in copy and overwrite mode. It ends partway through the begin
// line of the INDEX that runs after PACK.
const char* const threeSevenNineLogEnd =
    ": ORVE 12 Dec 16:00:00 Total old messages:       3\n"
    ": ORVE 12 Dec 16:00:00 Total new messages:       2\n"
    ": ORVE 12 Dec 16:00:00 Total deleted:            1\n"
    ": ORVE 12 Dec 16:00:00 Percentage of old size:   66%\n"
    "+ ORVE 12 Dec 16:00:00 end\n"
    "\n+ ORVE 12 Dec 16:00:00 ";

TEST_F(PackCommand, RenumbersLiveMessagesCarriesPointersAndReports) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  // The second argument of makeUser is the highest message read. Nine points at a live message,
  // Seven at the deleted one, Five at a number that never existed, and None at nothing.
  writeUsers(system.baseDir(), {makeUser("Nine", 9), makeUser("Seven", 7), makeUser("Five", 5), makeUser("None", 0)});
  LastReadRecord lastRead;
  // Pointers on three boards: 9 (live), 7 (deleted) and 3 (live).
  lastRead.lastRead[0] = 9;
  lastRead.lastRead[1] = 7;
  lastRead.lastRead[2] = 3;
  writeLastRead(system.baseDir(), {lastRead});
  // New-mail lists that mention old record positions; PACK must remove both, since the positions
  // no longer hold after the pack.
  writeNewMailList(system.baseDir(), "ECHOMAIL.BBS", {0, 2});
  writeNewMailList(system.baseDir(), "NETMAIL.BBS", {1});
  // A nonzero counter, so the test can see PACK write it back as 0.
  system.config.packResetCounter = 17;
  system.writeConfig();

  RunResult run = system.orvtools({"PACK"});

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, threeSevenNineScreenStart() +
                     "  Updating USERS.BBS ...\n"
                     "  Updating LASTREAD.BBS ...\n" +
                     threeSevenNineScreenEnd());
  expectBase(packedForm(threeSevenNine()));
  auto users = readUsers(system.baseDir());
  // 9 becomes 2. Both 7 (deleted) and 5 (no such message) become 0, not the nearest live number
  // below them, and 0 stays 0.
  EXPECT_EQ(users, (std::vector<UserRecord>{makeUser("Nine", 2), makeUser("Seven", 0), makeUser("Five", 0),
                                            makeUser("None", 0)}));
  LastReadRecord expectedLastRead;
  // Board pointers follow the same map: 9 to 2, 7 to 0 (left at the default), and 3 to 1.
  expectedLastRead.lastRead[0] = 2;
  expectedLastRead.lastRead[2] = 1;
  EXPECT_EQ(readLastRead(system.baseDir()), std::vector<LastReadRecord>{expectedLastRead});
  EXPECT_FALSE(system.dir.exists("msgbase/ECHOMAIL.BBS"));
  EXPECT_FALSE(system.dir.exists("msgbase/NETMAIL.BBS"));
  EXPECT_EQ(system.readConfig().packResetCounter, 0);
  std::string log = system.dir.readFile("config/orvex.log");
  // Only the PACK part of the log is compared: the text before the begin line of the INDEX that
  // PACK runs afterwards.
  EXPECT_EQ(log.substr(0, log.find("begin, ORVTOOLS; INDEX")),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; PACK  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Creating backup files ...\n"
            ": ORVE 12 Dec 16:00:00 Packing message base ...\n"
            ": ORVE 12 Dec 16:00:00 Updating USERS.BBS ...\n"
            ": ORVE 12 Dec 16:00:00 Updating LASTREAD.BBS ...\n" +
            std::string(threeSevenNineLogEnd));
  // In copy mode without /B the work files, the swap marker and the backups are all gone
  // afterwards.
  for (const char* work : {"MSGHDR.$$$", "MSGTXT.$$$", "USERS.$$$", "LASTREAD.$$$", "MSGSWAP.$$$", "MSGHDR.BAK",
                           "MSGTXT.BAK"}) {
    EXPECT_FALSE(system.dir.exists(std::string("msgbase/") + work)) << work;
  }
}

TEST_F(PackCommand, StatisticsOfTenWithFourDeleted) {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 10; ++i) {
    // i % 5 < 2 deletes messages 0, 1, 5 and 6, four of the ten, each with a different text
    // length.
    messages.push_back({.board = 4, .msgAttr = static_cast<std::uint8_t>(i % 5 < 2 ? attr::deleted : 0),
                        .text = longText('k', 100 + 90 * i)});
  }
  writeHudsonBase(system.baseDir(), messages);
  RunResult run = system.orvtools({"PACK"});
  // The live texts make about 71% of the old bytes, yet 60% is reported (6 of 10), which shows the
  // percentage counts messages and not text size.
  EXPECT_NE(run.out.find("   Total old messages:       10\n"
                         "   Total new messages:       6\n"
                         "   Total deleted:            4\n"
                         "   Percentage of old size:   60%\n"),
            std::string::npos);
  expectBase(packedForm(messages));
}

// Text laid out in several ways that a pack must straighten out, each packed in copy mode and
// in overwrite mode with the same bytes as the result.
struct Layout {
  const char* name;
  // Text is always written in message order; only the header records are placed in this order.
  // PACK must then lay the text out again in header order.
  std::vector<std::size_t> headerOrder;  // header records in this order over text in message order
};

TEST_F(PackCommand, CopyAndOverwriteModeGiveTheSameContiguousBase) {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 8; ++i) {
    messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 3), .from = "User " + std::to_string(i),
                        .msgAttr = static_cast<std::uint8_t>(i == 2 || i == 5 ? attr::deleted : 0),
                        // more text than one write buffer, so that the rewrite reaches the disk early
                        .text = longText(static_cast<char>('a' + i), 9000 + 3000 * static_cast<std::size_t>(i)),
                        .prevReply = static_cast<std::uint16_t>(i)});
  }
  const std::vector<Layout> layouts = {
      {"in header order", {0, 1, 2, 3, 4, 5, 6, 7}},
      {"reversed, as after sorting", {7, 6, 5, 4, 3, 2, 1, 0}},
      {"shuffled", {3, 0, 7, 5, 1, 6, 2, 4}},
  };
  for (const Layout& layout : layouts) {
    for (bool overwrite : {false, true}) {
      SCOPED_TRACE(std::string(layout.name) + (overwrite ? ", overwrite mode" : ", copy mode"));
      writeHudsonBase(system.baseDir(), messages);
      std::vector<MessageHeader> headers = readHeaders(system.baseDir());
      std::vector<MessageHeader> reordered;
      std::vector<BaseMessage> expected;
      // The expected base follows the new header order, because PACK numbers messages and lays out
      // their text in header order.
      for (std::size_t i : layout.headerOrder) {
        reordered.push_back(headers[i]);
        expected.push_back(messages[i]);
      }
      writeHeaders(system.baseDir(), reordered);
      // With 100 bytes free, copy mode cannot fit, so PACK must run in place; the OVERWRITE MODE
      // banner appears exactly then.
      if (overwrite) pinFreeSpace(100);
      RunResult run = system.orvtools({"PACK"});
      pinFreeSpace(std::nullopt);
      EXPECT_EQ(run.status, 0);
      expectBase(packedForm(expected));
      EXPECT_EQ(run.out.find("OVERWRITE MODE") != std::string::npos, overwrite);
    }
  }
}

TEST_F(PackCommand, OverwriteModeWhenTheDiskLacksRoom) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  writeUsers(system.baseDir(), {makeUser("Nine", 9)});
  system.dir.writeFile("msgbase/MSGHDR.BAK", std::string("older backup"));
  pinFreeSpace(100);
  RunResult run = system.orvtools({"PACK", "/B"});
  EXPECT_EQ(run.status, 0);
  // Only USERS.BBS is updated, because this base has no LASTREAD.BBS.
  EXPECT_EQ(run.out, "\n"
                     "\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n\n"
                     "  Packing message base ... " + progressCounters({1, 2, 3}) + "\n"
                     "  Updating USERS.BBS ...\n" +
                     threeSevenNineScreenEnd());
  expectBase(packedForm(threeSevenNine()));
  EXPECT_EQ(readUsers(system.baseDir()), std::vector<UserRecord>{makeUser("Nine", 2)});
  EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BAK"), "older backup");
  EXPECT_FALSE(system.dir.exists("msgbase/MSGTXT.BAK"));
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_EQ(log.substr(0, log.find("begin, ORVTOOLS; INDEX")),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; PACK (Overwrite)  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Packing message base ...\n"
            ": ORVE 12 Dec 16:00:00 Updating USERS.BBS ...\n" +
            std::string(threeSevenNineLogEnd));
}

// A copy writes USERS.BBS and LASTREAD.BBS anew beside the old ones: room for the message
// files alone does not do, and PACK then works in place.
TEST_F(PackCommand, CopyModeNeedsRoomForTheUsersFilesToo) {
  struct Case {
    std::uint64_t spareBytes;
    bool overwrite;
  };
  // The free space is set exactly at the sum below and then one byte over it. At the sum PACK
  // works in place; one byte more lets it copy.
  for (Case c : {Case{0, true}, Case{1, false}}) {
    SCOPED_TRACE(c.spareBytes);
    writeHudsonBase(system.baseDir(), threeSevenNine());
    writeUsers(system.baseDir(), {makeUser("Nine", 9)});
    LastReadRecord lastRead;
    lastRead.lastRead[0] = 9;
    writeLastRead(system.baseDir(), {lastRead});
    std::uint64_t baseBytes = 0;
    // The five message-base files, read by their sizes on disk.
    for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
      baseBytes += base(name).size();
    }
    // Room for the base, one user record, one last-read record and a further 2048 bytes, plus the
    // spare bytes of the case.
    pinFreeSpace(baseBytes + UserRecord::size + LastReadRecord::size + 2048 + c.spareBytes);
    RunResult run = system.orvtools({"PACK"});
    pinFreeSpace(std::nullopt);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.find("OVERWRITE MODE") != std::string::npos, c.overwrite);
    expectBase(packedForm(threeSevenNine()));
    EXPECT_EQ(readUsers(system.baseDir()), std::vector<UserRecord>{makeUser("Nine", 2)});
  }
}

// Overtaken text beyond the memory allowance goes through a file beside the base.
TEST_F(PackCommand, OverwriteModeSpillsOvertakenTextToAFile) {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 12; ++i) {
    // i % 4 == 1 deletes messages 1, 5 and 9 of twelve. Texts grow by 200 bytes each, so the
    // reversed layout overtakes far more than the three blocks the stash may hold.
    messages.push_back({.msgAttr = static_cast<std::uint8_t>(i % 4 == 1 ? attr::deleted : 0),
                        .text = longText(static_cast<char>('A' + i), 300 + 200 * static_cast<std::size_t>(i))});
  }
  writeReversedBase(messages);
  // A memory limit of three blocks forces the overtaken text through MSGTXT.SPL.
  CompactionFiles files = overwriteFiles(3 * TextBlock::size);
  RenumberingMap map;
  ConsoleCapture console;  // the progress counter
  // planText reads the plan from the source files before compaction starts. The map collects each
  // old number's new one, and totals counts the records read and deleted.
  PackTotals totals = compactMessageBase(files, planText(files.headerSource, files.textSource), map);

  // Reversing the list matches it to the header order on disk, which is the order the packed base
  // follows.
  std::reverse(messages.begin(), messages.end());
  expectBase(packedForm(messages));
  EXPECT_EQ(totals.recordsRead, 12u);
  EXPECT_EQ(totals.deleted, 3u);
  // Old number 12 belongs to the last message, whose header the reversal put first, so it becomes
  // 1.
  EXPECT_EQ(map.remap(12), 1);  // the last message comes first now
  // Old number 10 is message index 9, which i % 4 == 1 deleted; a deleted message maps to 0.
  EXPECT_EQ(map.remap(10), 0);  // deleted
  // A finished compaction removes its spill file.
  EXPECT_FALSE(system.dir.exists("msgbase/MSGTXT.SPL"));
}

// A base that uses every message number: the numbers run to 65,535, which is also the highest.
TEST_F(PackCommand, BaseWithEveryMessageNumber) {
  // 0xFFFF headers numbered 65535 down to 1, all live and with no text, so every 16-bit number
  // except 0 is in use.
  std::vector<MessageHeader> headers(0xFFFF);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    headers[i].msgNum = static_cast<std::uint16_t>(headers.size() - i);
    headers[i].board = 1;
  }
  writeHeaders(system.baseDir(), headers);
  // An empty MSGTXT.BBS, since no header has text.
  system.dir.writeFile("msgbase/MSGTXT.BBS", std::string());

  CompactionFiles files;
  files.headerSource = system.dir.file("msgbase/MSGHDR.BBS");
  files.textSource = system.dir.file("msgbase/MSGTXT.BBS");
  files.headerTarget = system.dir.file("msgbase/MSGHDR.$$$");
  files.textTarget = system.dir.file("msgbase/MSGTXT.$$$");
  // compactMessageBase writes into existing work files and does not create them, so the test makes
  // them empty first.
  system.dir.writeFile("msgbase/MSGHDR.$$$", "");  // the swap creates the work files
  system.dir.writeFile("msgbase/MSGTXT.$$$", "");
  RenumberingMap map;
  ConsoleCapture console;  // the progress counter
  PackTotals totals = compactMessageBase(files, planText(files.headerSource, files.textSource), map);

  EXPECT_EQ(totals.highestNumber, 0xFFFFu);
  EXPECT_EQ(totals.liveMessages, 0xFFFFu);
  // The last header has old number 1 and is the 65,535th live one, so it takes the highest number;
  // the first header goes the other way.
  EXPECT_EQ(map.remap(1), 0xFFFF);
  EXPECT_EQ(map.remap(0xFFFF), 1);
  std::string packed = system.dir.readFile("msgbase/MSGHDR.$$$");
  ASSERT_EQ(packed.size(), headers.size() * MessageHeader::size);
  // The first two bytes of the last record hold its message number, little-endian, so 65535 reads
  // as FF FF.
  EXPECT_EQ(packed.substr(packed.size() - MessageHeader::size, 2), "\xFF\xFF");
}

// Text set aside by an overwrite-mode run that was cut off may be the only copy: it stays,
// every later run says so, and no later overwrite-mode run writes over it.
TEST_F(PackCommand, TheSpillOfAnInterruptedOverwriteRunIsKeptAndReported) {
  std::vector<BaseMessage> messages;
  // Six messages of 600 bytes each in reverse header order. With only one block of memory allowed,
  // overtaken text must go to the spill file.
  for (int i = 0; i < 6; ++i) messages.push_back({.text = longText(static_cast<char>('A' + i), 600)});
  writeReversedBase(messages);
  CompactionFiles files = overwriteFiles(TextBlock::size);
  RenumberingMap map;
  {
    ConsoleCapture console;
    // As the test's own note says, the spill reaches the disk but the rewritten headers do not.
    // The run is cut off while the spill may hold the only copy of some text.
    injectFault(InjectedFault::syncFails, 1, 1);  // the spill is synced, the rewritten headers are not
    // A failed sync ends the run by throwing ProgramExit, the exception that stops the tool.
    EXPECT_THROW(compactMessageBase(files, planText(files.headerSource, files.textSource), map), ProgramExit);
    injectFault(InjectedFault::syncFails, 0);
  }
  ASSERT_TRUE(system.dir.exists("msgbase/MSGTXT.SPL"));
  std::string spill = system.dir.readFile("msgbase/MSGTXT.SPL");
  // The spill holds whole text blocks only, and at least one.
  EXPECT_EQ(spill.size() % TextBlock::size, 0u);
  EXPECT_GT(spill.size(), 0u);

  const char* kept = "An overwrite-mode PACK was interrupted: the text it set aside is kept in MSGTXT.SPL";
  RunResult index = system.orvtools({"INDEX"});
  EXPECT_EQ(index.status, 0);
  // INDEX reports the kept spill as the first line of its output.
  EXPECT_EQ(index.out.substr(0, index.out.find("\n\n")), std::string("\n   ") + kept);
  pinFreeSpace(100);
  RunResult overwrite = system.orvtools({"PACK"});
  pinFreeSpace(std::nullopt);
  // An overwrite-mode PACK would write its own spill over the kept one, so it refuses with status
  // 249 and leaves the file byte for byte.
  EXPECT_EQ(overwrite.status, 249);
  EXPECT_NE(overwrite.out.find(kept), std::string::npos);
  EXPECT_EQ(system.dir.readFile("msgbase/MSGTXT.SPL"), spill);
  EXPECT_EQ(system.orvtools({"PACK"}).status, 0);  // copy mode leaves it alone as well
  EXPECT_EQ(system.dir.readFile("msgbase/MSGTXT.SPL"), spill);
  std::string log = system.dir.readFile("config/orvex.log");
  std::size_t reports = 0;
  for (std::size_t at = log.find(kept); at != std::string::npos; at = log.find(kept, at + 1)) ++reports;
  // The spill is reported by every command that saw it, and logged once each: two by INDEX, one by
  // the refused PACK, one by the copy PACK.
  EXPECT_EQ(reports, 4u);  // INDEX, the refused PACK, the copy-mode PACK and its INDEX
}

// Damaged block ranges: a header keeps only its own blocks, so no block is copied for two
// messages and nothing past the end of MSGTXT.BBS is made up; each cut is reported.
TEST_F(PackCommand, DamagedBlockRangesKeepOnlyTheirOwnBlocks) {
  std::vector<BaseMessage> messages = {
      {.from = "Runs into the next", .text = longText('a', 600)},  // blocks 0 to 2
      {.from = "Intact", .text = longText('b', 300)},              // blocks 3 and 4
      {.from = "Deleted", .msgAttr = attr::deleted, .text = "Gone\r"},
      {.from = "Runs past the end", .text = longText('c', 200)},   // block 6, the last one
      {.from = "Starts where another does", .text = ""},
  };
  std::vector<std::string> texts;
  for (const auto& m : messages) texts.push_back(m.text);
  // "now" is the number after the pack: the deleted third message shifts messages 4 and 5 down to
  // 3 and 4.
  const std::string cuts =
      "Message 1 (now 1): text cut from 65535 to 3 blocks; the rest is other text or past the end of MSGTXT.BBS\n"
      "Message 4 (now 3): text cut from 3 to 1 blocks; the rest is other text or past the end of MSGTXT.BBS\n"
      "Message 5 (now 4): text cut from 2 to 0 blocks; the rest is other text or past the end of MSGTXT.BBS\n";
  // Puts `prefix` before each line of `lines`: three spaces on screen, and the timestamp prefix in
  // the log.
  auto indented = [](const std::string& lines, const std::string& prefix) {
    std::string text;
    for (std::size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1) {
      text += prefix + lines.substr(at, end + 1 - at);
    }
    return text;
  };
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite mode" : "copy mode");
    std::vector<MessageHeader> headers = buildHeaders(messages);
    // Pairs of start block and block count for each header, replacing what buildHeaders computed
    // from the texts.
    const std::pair<std::uint16_t, std::uint16_t> blocks[] = {{0, 0xFFFF}, {3, 2}, {5, 1}, {6, 3}, {3, 2}};
    for (std::size_t i = 0; i < headers.size(); ++i) std::tie(headers[i].startBlock, headers[i].numBlocks) = blocks[i];
    // The headers are written as given, with the texts, so the broken block ranges reach the disk
    // unchanged.
    writeHudsonBase(system.baseDir(), headers, texts, true);
    // The log is removed for each mode, so the comparison below can start at its first byte.
    std::remove(system.logPath().c_str());
    if (overwrite) pinFreeSpace(100);
    RunResult run = system.orvtools({"PACK"});
    pinFreeSpace(std::nullopt);

    EXPECT_EQ(run.status, 0);
    std::vector<BaseMessage> expected = messages;
    // The deleted message drops out. The cut ones keep exactly their own text, so the expected
    // base is the intact one.
    expected.erase(expected.begin() + 2);
    expectBase(packedForm(expected));
    EXPECT_EQ(run.out, std::string(overwrite ? "\n\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n\n"
                                             : "\n  Creating backup files ... \n\n") +
                           "  Packing message base ... " + progressCounters({1, 2, 3, 4, 5}) + "\n" + indented(cuts, "   ") +
                           (overwrite ? "" : "  Deleting backup files ...\n") +
                           "\n"
                           "   Total old messages:       5\n"
                           "   Total new messages:       4\n"
                           "   Total deleted:            1\n"
                           "   Percentage of old size:   80%\n"
                           "\n  Index: Recreating message index files ... " + progressCounters({1, 2, 3, 4}) +
                           "\n\n  Index: 4 messages indexed\n\n");
    std::string log = system.dir.readFile("config/orvex.log");
    EXPECT_EQ(log.substr(0, log.find("+ ORVE 12 Dec 16:00:00 end")),
              std::string("\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; PACK") + (overwrite ? " (Overwrite)" : "") +
                  "  [1.21]\n" + (overwrite ? "" : ": ORVE 12 Dec 16:00:00 Creating backup files ...\n") +
                  ": ORVE 12 Dec 16:00:00 Packing message base ...\n" + indented(cuts, ": ORVE 12 Dec 16:00:00 ") +
                  ": ORVE 12 Dec 16:00:00 Total old messages:       5\n"
                  ": ORVE 12 Dec 16:00:00 Total new messages:       4\n"
                  ": ORVE 12 Dec 16:00:00 Total deleted:            1\n"
                  ": ORVE 12 Dec 16:00:00 Percentage of old size:   80%\n");
  }
}

// The new MSGTXT.BBS ends at block 65,535: text behind it is cut and reported, and a message
// left without text gets block 65,535 as its start, not a number that wrapped to 0.
TEST_F(PackCommand, TextPastBlock65535IsCutAndReported) {
  // Message 10 takes old blocks 1 to 64999 and will start at new block 0. That leaves new blocks
  // 64999 to 65535, 537 of them, for message 11's 1000. Message 12 has no text, and message 13's
  // one block finds no room left.
  const std::vector<MessageHeader> headers = {
      {.msgNum = 10, .startBlock = 1, .numBlocks = 64999, .board = 1},
      {.msgNum = 11, .startBlock = 65000, .numBlocks = 1000, .board = 1},
      {.msgNum = 12, .startBlock = 1, .numBlocks = 0, .board = 1},
      {.msgNum = 13, .startBlock = 0, .numBlocks = 1, .board = 1},
  };
  writeHudsonBase(system.baseDir(), headers, {}, true);
  // A sparse text file of 66,000 blocks with a mark in the blocks that matter.
  std::string textPath = system.dir.file("msgbase/MSGTXT.BBS");
  // A sparse file of 66,000 blocks: only the marked blocks take space.
  ASSERT_EQ(truncate(textPath.c_str(), 66000LL * 256), 0);
  auto mark = [&](std::uint64_t block, const std::string& text) {
    // Each mark writes a length byte and then the text at the start of a 256-byte block.
    File file = File::open(textPath, File::Mode::ReadWrite);
    ASSERT_TRUE(file.seek(block * 256));
    ASSERT_TRUE(file.writeAll(std::string(1, static_cast<char>(text.size())) + text));
  };
  mark(0, "text of 13");
  // Message 10's last block moves from 64999 to 64998.
  mark(64999, "last of 10");
  mark(65000, "first of 11");
  // Old block 65536 is the 537th block of message 11 (65000 + 536), so it lands on new block
  // 65535, the last one kept; 65537 is cut.
  mark(65536, "last kept of 11");
  mark(65537, "cut from 11");

  RunResult run = system.orvtools({"PACK"});
  EXPECT_EQ(run.status, 0);
  const char* cutLine = "Message 11 (now 2): text cut from 1000 to 537 blocks; MSGTXT.BBS is full at block 65535";
  const char* emptyLine = "Message 13 (now 4): text cut from 1 to 0 blocks; MSGTXT.BBS is full at block 65535";
  EXPECT_NE(run.out.find(std::string("\n   ") + cutLine + "\n   " + emptyLine + "\n  Deleting backup files"),
            std::string::npos)
      << run.out;
  std::string log = system.dir.readFile("config/orvex.log");
  EXPECT_NE(log.find(std::string(": ORVE 12 Dec 16:00:00 ") + cutLine + "\n: ORVE 12 Dec 16:00:00 " + emptyLine + "\n"),
            std::string::npos);

  std::vector<MessageHeader> packed = readHeaders(system.baseDir());
  ASSERT_EQ(packed.size(), 4u);
  // Messages with no text, whether empty from the start or cut to nothing, start at 65535 and not
  // at a number that wrapped to 0.
  const std::pair<std::uint16_t, std::uint16_t> blocks[] = {{0, 64999}, {64999, 537}, {65535, 0}, {65535, 0}};
  for (std::size_t i = 0; i < packed.size(); ++i) {
    EXPECT_EQ(std::pair(packed[i].startBlock, packed[i].numBlocks), blocks[i]) << i;
  }
  std::string text = base("MSGTXT.BBS");
  ASSERT_EQ(text.size(), 65536u * 256);
  // The length byte 0x0A stands before the 10 characters of the mark.
  EXPECT_EQ(text.substr(64998 * 256, 11), "\x0Alast of 10");
  EXPECT_EQ(text.substr(64999 * 256, 12), "\x0B" "first of 11");
  EXPECT_EQ(text.substr(65535 * 256, 16), "\x0Flast kept of 11");
  // Message 13's block, old block 0, is not copied, because the file was full before its turn.
  EXPECT_EQ(text.find("text of 13"), std::string::npos);
}

// Message numbers end at 65,534 (65535 marks a deleted index entry): a base with more live
// messages is refused untouched.
TEST_F(PackCommand, MoreLiveMessagesThanNumbersIsRefusedBeforeAnyChange) {
  std::vector<MessageHeader> headers(65540);
  for (std::size_t i = 0; i < headers.size(); ++i) {
    // Numbers above 65535 wrap, so the base holds duplicate numbers. Only the count of live
    // records matters here.
    headers[i].msgNum = static_cast<std::uint16_t>(i + 1);
    headers[i].board = 1;
  }
  headers[7].msgAttr = attr::deleted;  // one deleted header does not make room enough
  // The copy of header 8 makes 65,541 records. One is deleted, which leaves 65,540 live, 6 more
  // than 65,534.
  headers.push_back(headers[8]);
  writeHudsonBase(system.baseDir(), headers, {}, true);
  std::string before = base("MSGHDR.BBS");
  system.config.packResetCounter = 9;
  system.writeConfig();
  std::remove(system.logPath().c_str());
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite mode" : "copy mode");
    if (overwrite) pinFreeSpace(100);
    RunResult run = system.orvtools({"PACK"});
    pinFreeSpace(std::nullopt);
    // Both modes refuse before writing anything: no work files, no backup, the counter left at 9,
    // and MSGTXT.BBS still empty.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Too many messages to pack ->\n"
                       "                    65540 messages, at most 65534 can be numbered: remove 6 or more with KILL first\n");
    EXPECT_EQ(base("MSGHDR.BBS"), before);
    EXPECT_EQ(base("MSGTXT.BBS"), "");
    EXPECT_EQ(system.readConfig().packResetCounter, 9);
    for (const char* work : {"MSGHDR.$$$", "MSGTXT.$$$", "MSGPACK.$$$", "MSGHDR.BAK"}) {
      EXPECT_FALSE(system.dir.exists(std::string("msgbase/") + work)) << work;
    }
  }
  const std::string error =
      ": ORVE 12 Dec 16:00:00 *** ERROR ***    Too many messages to pack ->\n"
      ": ORVE 12 Dec 16:00:00                  65540 messages, at most 65534 can be numbered: remove 6 or more with "
      "KILL first\n"
      "+ ORVE 12 Dec 16:00:00 end\n";
  // The log holds two whole runs, each with the error and its end line; the second begin line
  // shows overwrite mode.
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; PACK  [1.21]\n" + error +
                "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; PACK (Overwrite)  [1.21]\n" + error);
}

TEST_F(PackCommand, BackupSwitchKeepsTheOldFilesAndReplacesOlderBackups) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  std::string oldHeaders = base("MSGHDR.BBS");
  std::string oldText = base("MSGTXT.BBS");
  // Backups of an earlier PACK /B: never the source of the new base.
  system.dir.writeFile("msgbase/MSGHDR.BAK", std::string(187 * 2, '\x01'));
  system.dir.writeFile("msgbase/MSGTXT.BAK", std::string(256, '\x02'));

  RunResult run = system.orvtools({"PACK", "/B"});
  EXPECT_EQ(run.status, 0);
  // With /B the old files become the backups, so nothing is deleted.
  EXPECT_EQ(run.out.find("Deleting backup files"), std::string::npos);
  expectBase(packedForm(threeSevenNine()));
  EXPECT_EQ(base("MSGHDR.BAK"), oldHeaders);
  EXPECT_EQ(base("MSGTXT.BAK"), oldText);
}

TEST_F(PackCommand, WithoutBackupSwitchOlderBackupsAreRemovedAndNotUsed) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  system.dir.writeFile("msgbase/MSGHDR.BAK", std::string(187 * 2, '\x01'));
  system.dir.writeFile("msgbase/MSGTXT.BAK", std::string(256, '\x02'));
  RunResult run = system.orvtools({"PACK"});
  EXPECT_EQ(run.status, 0);
  expectBase(packedForm(threeSevenNine()));
  // Without /B older backups are removed as well, and the packed base shows they were not read.
  EXPECT_FALSE(system.dir.exists("msgbase/MSGHDR.BAK"));
  EXPECT_FALSE(system.dir.exists("msgbase/MSGTXT.BAK"));
}

// Base files in lower case are replaced under their own names, not joined by upper-case twins.
TEST_F(PackCommand, LowerCaseBaseFilesKeepTheirNames) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  writeUsers(system.baseDir(), {makeUser("Nine", 9)});
  // Every base file is renamed to lower case, the users file included.
  for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) {
    std::string lower = entry.name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    ASSERT_EQ(std::rename(entry.path.c_str(), (system.baseDir() + "/" + lower).c_str()), 0);
  }
  RunResult run = system.orvtools({"PACK", "/B"});
  EXPECT_EQ(run.status, 0);
  std::vector<std::string> names;
  for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) names.push_back(entry.name);
  // The listing is in byte order, so upper-case names come first. Only the new backups have
  // upper-case names; each base file keeps its own lower-case name, with no upper-case twin beside
  // it.
  EXPECT_EQ(names, (std::vector<std::string>{"MSGHDR.BAK", "MSGTXT.BAK", "msghdr.bbs", "msgidx.bbs", "msginfo.bbs",
                                             "msgtoidx.bbs", "msgtxt.bbs", "users.bbs"}));
  expectBase(packedForm(threeSevenNine()));
  auto user = makeUser("Nine", 2).encode();
  // The lower-case users file was rewritten in place of the old one: 9 became 2.
  EXPECT_EQ(base("USERS.BBS"), std::string(user.begin(), user.end()));
}

TEST_F(PackCommand, EmptyBaseIsReportedAndLeftAlone) {
  writeEmptyHudsonBase(system.baseDir());
  // A header file of 186 zero bytes. PACK reports an empty base and leaves the file exactly as it
  // was.
  system.dir.writeFile("msgbase/MSGHDR.BBS", std::string(186, '\0'));
  RunResult run = system.orvtools({"PACK"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n   Message base empty!\n   Message base empty!\n");
  EXPECT_EQ(base("MSGHDR.BBS"), std::string(186, '\0'));
}

TEST_F(PackCommand, HelpForQuestionMarkUnknownSwitchAndPlainWord) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  std::string headers = base("MSGHDR.BBS");
  std::string config = system.dir.readFile("config/ORVEX.CF");
  // A help request, an unknown switch and a plain word each show the help with status 0. The /B
  // before them does nothing, and neither the base nor the config changes.
  for (const char* argument : {"/?", "-x", "NOW"}) {
    SCOPED_TRACE(argument);
    RunResult run = system.orvtools({"PACK", "/B", argument});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out,
              "\n"
              "\nThe PACK command takes the following parameters: \n\n    PACK /B /R /?\n\nwhere:\n\n"
              "       /B                  make backup of MSG*.BBS files\n"
              "       /R                  renumber net mail messages\n"
              "       /?                  this help\n\n\n");
    EXPECT_EQ(base("MSGHDR.BBS"), headers);
    EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), config);
  }
}

// PACK /R: each file is told apart by its subject.
class PackRenumber : public PackCommand {
 protected:
  void writeNetmail(const std::string& name) {
    NetmailMessage message;
    // The file name goes into the subject, so the file's original name can be found again after a
    // rename.
    message.subject = name;
    system.dir.writeFile("netmail/" + name, encodeNetmailMessage(message));
  }
  std::string subjectOf(const std::string& name) {
    std::string bytes = system.dir.readFile("netmail/" + name);
    // Reads the NUL-ended string that starts at byte 72 of the message, where the subject was
    // written.
    return std::string(bytes.c_str() + 72);
  }
  std::vector<std::string> netmailNames() {
    std::vector<std::string> names;
    // Names in the order findFiles gives them; the expected lists below are written in that order.
    for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) names.push_back(entry.name);
    return names;
  }
};

// The worked example, and the same in lower case: a renumbered name keeps its case.
TEST_F(PackRenumber, NetmailFilesAndTheirLastReadPointer) {
  struct Case {
    std::vector<std::string> names, renamed;
    std::string lastRead;
  };
  // The files are renumbered in numeric order, 5, 9, 12, not in name order, where "12" sorts
  // first. The pointer 9 becomes 2, and each name keeps its own case, so 9.Msg becomes 2.Msg.
  const Case cases[] = {
      {{"12.MSG", "5.MSG", "9.MSG"}, {"1.MSG", "2.MSG", "3.MSG"}, "LASTREAD.BBS"},
      {{"12.msg", "5.msg", "9.Msg"}, {"1.msg", "2.Msg", "3.msg"}, "lastread.bbs"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastRead);
    std::filesystem::remove_all(system.netmailDir());
    writeHudsonBase(system.baseDir(), threeSevenNine());
    for (const std::string& name : c.names) writeNetmail(name);
    system.dir.writeFile("netmail/" + c.lastRead, std::string("\x09\x00", 2));
    RunResult run = system.orvtools({"PACK", "/R"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("  Renumbering net mail messages   "
                           "  5 ->   1\b\b\b\b\b\b\b\b\b\b  9 ->   2\b\b\b\b\b\b\b\b\b\b 12 ->   3\b\b\b\b\b\b\b\b\b\b\n"
                           "\n   Total old messages:"),
              std::string::npos);
    std::vector<std::string> names = c.renamed;
    names.push_back(c.lastRead);
    EXPECT_EQ(netmailNames(), names);
    // 1.MSG holds the message that was 5.MSG, 2.MSG the one that was 9.MSG, and 3.MSG the one that
    // was 12.MSG.
    EXPECT_EQ(subjectOf(c.renamed[0]), c.names[1]);
    EXPECT_EQ(subjectOf(c.renamed[1]), c.names[2]);
    EXPECT_EQ(subjectOf(c.renamed[2]), c.names[0]);
    EXPECT_EQ(system.dir.readFile("netmail/" + c.lastRead), std::string("\x02\x00", 2));
  }
}

TEST_F(PackRenumber, OddNamesAreLeftAloneAndNothingIsOverwritten) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  // 0.MSG, 01.MSG, 1.MSG and 2.msg get the new names 1 to 4, in that order. Some of those names
  // are still held by files that have not moved yet. NOTE.MSG and 7A.MSG are not numbers and keep
  // their names.
  for (const char* name : {"0.MSG", "01.MSG", "1.MSG", "2.msg", "NOTE.MSG", "7A.MSG"}) writeNetmail(name);
  RunResult run = system.orvtools({"PACK", "/R"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(netmailNames(), (std::vector<std::string>{"1.MSG", "2.MSG", "3.MSG", "4.msg", "7A.MSG", "NOTE.MSG"}));
  // Every subject is still present under some name, so no file was overwritten when the new names
  // overlapped the old ones.
  EXPECT_EQ(subjectOf("1.MSG"), "0.MSG");
  EXPECT_EQ(subjectOf("2.MSG"), "01.MSG");
  EXPECT_EQ(subjectOf("3.MSG"), "1.MSG");
  EXPECT_EQ(subjectOf("4.msg"), "2.msg");
  EXPECT_EQ(subjectOf("NOTE.MSG"), "NOTE.MSG");
  EXPECT_EQ(subjectOf("7A.MSG"), "7A.MSG");
}

// A name taken by something that is not a message (here a directory) blocks that one rename;
// the file keeps its name and the others go on, but never onto a name still taken. The net
// mail pointer follows the name each file has afterwards.
TEST_F(PackRenumber, TargetNameTakenByADirectory) {
  struct Case {
    std::vector<std::string> files;
    std::vector<std::string> after;  // names, each holding the file of that subject
    std::vector<std::string> subjects;
    std::vector<std::pair<std::uint16_t, std::uint16_t>> pointers;  // before, after
  };
  const Case cases[] = {
      {{"5.MSG", "9.MSG"}, {"2.MSG", "5.MSG"}, {"9.MSG", "5.MSG"}, {{5, 5}, {9, 2}, {7, 0}}},
      // 2.MSG cannot move to 1.MSG, so 3.MSG must not move onto 2.MSG either.
      {{"2.MSG", "3.MSG"}, {"2.MSG", "3.MSG"}, {"2.MSG", "3.MSG"}, {{2, 2}, {3, 3}, {1, 0}}},
  };
  for (const Case& c : cases) {
    for (auto [before, after] : c.pointers) {
      SCOPED_TRACE(c.files.front() + " pointer " + std::to_string(before));
      std::filesystem::remove_all(system.netmailDir());
      writeHudsonBase(system.baseDir(), threeSevenNine());
      for (const std::string& name : c.files) writeNetmail(name);
      // Writing a file inside 1.MSG makes 1.MSG a directory, and its content must survive the
      // renumbering.
      system.dir.writeFile("netmail/1.MSG/inside", std::string("kept"));
      system.dir.writeFile("netmail/LASTREAD.BBS", std::string{static_cast<char>(before), '\0'});
      RunResult run = system.orvtools({"PACK", "/R"});
      EXPECT_EQ(run.status, 0);
      std::vector<std::string> names = c.after;
      names.push_back("LASTREAD.BBS");
      EXPECT_EQ(netmailNames(), names);
      for (std::size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(subjectOf(c.after[i]), c.subjects[i]);
      EXPECT_EQ(system.dir.readFile("netmail/1.MSG/inside"), "kept");
      EXPECT_EQ(system.dir.readFile("netmail/LASTREAD.BBS"), (std::string{static_cast<char>(after), '\0'}));
    }
  }
}

// A pointer to a number that has no file names nothing afterwards.
TEST_F(PackRenumber, APointerToNoFileBecomesZero) {
  for (bool anyFiles : {true, false}) {
    SCOPED_TRACE(anyFiles ? "with files" : "without files");
    std::filesystem::remove_all(system.netmailDir());
    writeHudsonBase(system.baseDir(), threeSevenNine());
    // 4.MSG becomes 1.MSG, but the pointer names 7, so it becomes 0, just as when there are no
    // files at all.
    if (anyFiles) writeNetmail("4.MSG");
    system.dir.writeFile("netmail/LASTREAD.BBS", std::string("\x07\x00", 2));
    EXPECT_EQ(system.orvtools({"PACK", "/R"}).status, 0);
    EXPECT_EQ(system.dir.readFile("netmail/LASTREAD.BBS"), std::string("\x00\x00", 2));
  }
}

// A net mail LASTREAD.BBS that cannot be opened for writing stops PACK before anything changed.
TEST_F(PackRenumber, APointerFileThatCannotBeOpenedStopsPackFirst) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  for (const char* name : {"5.MSG", "9.MSG"}) writeNetmail(name);
  system.dir.writeFile("netmail/LASTREAD.BBS", std::string("\x09\x00", 2));
  std::string headers = base("MSGHDR.BBS"), index = base("MSGIDX.BBS");
  // The open of the netmail pointer file fails. The error ends PACK with status 247 before the
  // base, the index or any file name changes.
  injectFileFault(FileFault::openForWriting, system.dir.file("netmail/LASTREAD.BBS"));
  RunResult run = system.orvtools({"PACK", "/R"});
  injectFileFault(FileFault::none);
  EXPECT_EQ(run.status, 247);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Error opening this file ->\n                    " +
                         system.dir.file("netmail/LASTREAD.BBS") + "\n");
  EXPECT_EQ(base("MSGHDR.BBS"), headers);
  EXPECT_EQ(base("MSGIDX.BBS"), index);
  EXPECT_EQ(netmailNames(), (std::vector<std::string>{"5.MSG", "9.MSG", "LASTREAD.BBS"}));
}

// When the pointer cannot be written once the packed base is in place, the run ends with the
// error; the base went in with index files that describe it.
TEST_F(PackRenumber, APointerThatCannotBeWrittenLeavesTheBaseIndexed) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  for (const char* name : {"5.MSG", "9.MSG"}) writeNetmail(name);
  system.dir.writeFile("netmail/LASTREAD.BBS", std::string("\x09\x00", 2));
  system.config.packResetCounter = 4;
  system.writeConfig();
  // Only writes to the pointer file fail, so the packed base and the renames go ahead and the
  // error comes at the end.
  injectFileFault(FileFault::write, system.dir.file("netmail/LASTREAD.BBS"));
  RunResult run = system.orvtools({"PACK", "/R"});
  injectFileFault(FileFault::none);
  EXPECT_EQ(run.status, 249);
  // The packed base went in before the pointer write failed; the output shows only the renames
  // that got that far before the error.
  EXPECT_EQ(run.out, threeSevenNineScreenStart() +
                     "  Renumbering net mail messages   "
                     "  5 ->   1\b\b\b\b\b\b\b\b\b\b  9 ->   2\b\b\b\b\b\b\b\b\b\b"
                     "\n\n   *** ERROR ***    Error writing this file ->\n                    " +
                         system.dir.file("netmail/LASTREAD.BBS") + "\n");
  expectBase(packedForm(threeSevenNine()));
  TempDir want;
  writeHudsonBase(want.path(), packedForm(threeSevenNine()));
  for (const char* index : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
    // The index files match those of a freshly written packed base, so they describe the base now
    // on disk.
    EXPECT_EQ(base(index), want.readFile(index)) << index;
  }
  EXPECT_EQ(netmailNames(), (std::vector<std::string>{"1.MSG", "2.MSG", "LASTREAD.BBS"}));
  EXPECT_EQ(system.readConfig().packResetCounter, 4);  // a failed run does not write it back
}

TEST_F(PackRenumber, NoNetmailNoOutput) {
  writeHudsonBase(system.baseDir(), threeSevenNine());
  RunResult run = system.orvtools({"PACK", "/R"});
  // With no netmail files, /R prints no renumbering line at all.
  EXPECT_EQ(run.out.find("Renumbering"), std::string::npos);
}

}  // namespace
}  // namespace orv

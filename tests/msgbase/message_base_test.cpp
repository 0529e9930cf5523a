/*
 * Tests the message base routines against a sample system whose base directory is filled by
 * writeHudsonBase. The areas covered are opening the five files and reading the counters, the
 * header check, removing the new-mail lists, the free-space check for a copy, the retried lock,
 * appending messages, reading text back and the age of a message in days. Each test writes its
 * files before openMessageBase, because the counters are read at open time. Helpers such as
 * readHeaders, readTextFile and readBaseInfo then read the files back to show what an append left
 * on disk.
 */
#include "msgbase/message_base.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "msgbase/base_lock.h"
#include "msgbase/message_text.h"
#include "platform/console.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {
namespace {

// A sample system whose base directory is the one the base routines use.
class MessageBaseTest : public ::testing::Test {
 protected:
  // Points the configured message base path at the sample system's directory, so the routines
  // under test open the files each test writes; gtest builds a fresh fixture, and so a fresh
  // directory, for every test.
  MessageBaseTest() { setFieldText(config().messageBasePath, system.baseDir()); }
  std::string base() const { return system.baseDir(); }
  SampleSystem system;
};

TEST_F(MessageBaseTest, OpenReadsTheCountersAndFailsWithTheNameOfTheFirstMissingFile) {
  // Two messages on board 3, the second numbered 12: highMsg must be 12 and activeMsgs[2] must be
  // 2, so the counter array is indexed by board minus one.
  writeHudsonBase(base(), {{.board = 3}, {.board = 3, .msgNum = 12}});
  {
    MessageBase opened = openMessageBase();
    EXPECT_EQ(opened.baseInfo.highMsg, 12);
    EXPECT_EQ(opened.baseInfo.activeMsgs[2], 2);
    EXPECT_EQ(opened.info.position(), 0u);
  }
  // Each name is removed in turn from a freshly written base, so exactly one file is missing per
  // round; the open must end the program with status 247 and print that name as listed.
  for (const char* missing : {"MSGIDX.BBS", "MSGHDR.BBS", "MSGTOIDX.BBS", "MSGTXT.BBS", "MSGINFO.BBS"}) {
    writeHudsonBase(base(), {{.board = 3}});
    std::remove((base() + "/" + missing).c_str());
    ConsoleCapture capture;
    try {
      openMessageBase();
      ADD_FAILURE() << "opened without " << missing;
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 247);
      EXPECT_EQ(capture.out(), std::string("\n\n   *** ERROR ***    Error opening this file ->\n                    ") +
                                   missing + "\n");
    }
    // A failed open must not have created the missing file again.
    EXPECT_FALSE(system.dir.exists(std::string("msgbase/") + missing));
  }
}

TEST_F(MessageBaseTest, HasHeadersNeedsOneWholeHeader) {
  EXPECT_FALSE(messageBaseHasHeaders());  // no file at all
  // 187 bytes is the size of one encoded header record, so 186 bytes is only a partial record and
  // does not count as a header.
  for (auto [bytes, expected] : {std::pair{0, false}, {186, false}, {187, true}, {400, true}}) {
    system.dir.writeFile("msgbase/msghdr.bbs", std::string(static_cast<std::size_t>(bytes), '\0'));
    EXPECT_EQ(messageBaseHasHeaders(), expected) << bytes;
  }
}

TEST_F(MessageBaseTest, RemoveNewMailListsDeletesBothWhateverTheirCaseAndMissingOnesAreFine) {
  // One name in lower case and one in upper case: the removal must find both, and a second call
  // with nothing left to remove must not fail.
  system.dir.writeFile("msgbase/echomail.bbs", std::string("\1\0", 2));
  system.dir.writeFile("msgbase/NETMAIL.BBS", std::string("\2\0", 2));
  removeNewMailLists();
  EXPECT_FALSE(system.dir.exists("msgbase/echomail.bbs"));
  EXPECT_FALSE(system.dir.exists("msgbase/NETMAIL.BBS"));
  removeNewMailLists();
  EXPECT_FALSE(system.dir.exists("msgbase/NETMAIL.BBS"));
}

TEST_F(MessageBaseTest, CopyNeedsMoreRoomThanTheFiveFilesAndTwoKilobytes) {
  // 3000 characters at 255 per block need 12 blocks: 11 full blocks hold 2805 and the twelfth
  // holds the remaining 195.
  writeHudsonBase(base(), {{.text = std::string(3000, 'x')}});
  // USERS.BBS is not part of the sum below; counting it would move the threshold by 5000 bytes.
  system.dir.writeFile("msgbase/USERS.BBS", std::string(5000, 'u'));  // not one of the five
  MessageBase opened = openMessageBase();
  EXPECT_TRUE(enoughSpaceForCopy(opened));  // the temporary file system has room
  // 187 header + 12 blocks of text + 3 index + 36 to-index + 406 info bytes.
  const std::uint64_t files = 187 + 12 * 256 + 3 + 36 + 406;
  for (auto [free, expected] : {std::pair{files + 2048, false}, {files + 2049, true}, {std::uint64_t{0}, false}}) {
    pinFreeSpace(free);
    EXPECT_EQ(enoughSpaceForCopy(opened), expected) << free;
  }
  // Resets the pinned value before the test ends, so it does not reach other tests.
  pinFreeSpace(std::nullopt);
}

TEST_F(MessageBaseTest, LockIsRetriedFor15SecondsWhileAnotherHolderHasIt) {
  writeHudsonBase(base(), {{}});
  MessageBase holder = openMessageBase();
  // A second open of the same base stands for the other program, which must wait while the first
  // holds the lock.
  MessageBase waiter = openMessageBase();
  ASSERT_TRUE(lockMessageBase(holder));

  std::vector<double> asked;
  // Fake clock: the nth reading returns n - 1 seconds, so the retry loop runs without real waiting
  // and the readings show when it gave up.
  LockClock clock = [&] {
    asked.push_back(static_cast<double>(asked.size()));
    return asked.back();
  };
  EXPECT_FALSE(lockMessageBase(waiter, clock));
  ASSERT_FALSE(asked.empty());
  // Readings 0, 1, ..., 15 were taken: the routine stops at the first reading that reaches 15
  // seconds, not at 14.
  EXPECT_EQ(asked.back(), 15.0);  // gave up at the first reading of 15 seconds, not before

  unlockMessageBase(holder);
  asked.clear();
  EXPECT_TRUE(lockMessageBase(waiter, clock));
  // With the holder gone, the lock is taken after a single clock reading.
  EXPECT_EQ(asked.size(), 1u);  // taken at the first try
  unlockMessageBase(waiter);
}

TEST_F(MessageBaseTest, AppendWritesTextHeaderIndexesAndCountersAtTheEnds) {
  struct Case {
    std::string text;
    std::vector<std::string> blocks;
  };
  // The cases are empty text, line endings with LFs around CRs that must be reduced to single CRs,
  // exactly one full block of 255 characters, one character more, and 600 characters split as 255
  // + 255 + 90.
  const std::vector<Case> cases = {
      {"", {}},
      {"Line\r\nnext\n\r", {"Line\rnext\r"}},
      {std::string(255, 'a'), {std::string(255, 'a')}},
      {std::string(255, 'a') + "b", {std::string(255, 'a'), "b"}},
      {std::string(600, 'c'), {std::string(255, 'c'), std::string(255, 'c'), std::string(90, 'c')}},
  };
  {
    for (const Case& c : cases) {
      // Each case starts from the same base: a message on board 4 with one block of text and a
      // message on board 9 numbered 20 with no text, so the append gets number 21, record 2 and
      // text block 1.
      writeHudsonBase(base(), {{.board = 4, .text = "Old text\r"}, {.board = 9, .msgNum = 20}});
      MessageHeader fields;
      fields.board = 4;
      fields.msgAttr = messageAttr::local | messageAttr::unmovedEchomail;
      fields.origNet = 280;
      fields.origNode = 100;
      fields.postDate.setText("03-07-93");
      fields.postTime.setText("09:05");
      fields.whoFrom.setText("Joe Sysop");
      fields.whoTo.setText("All");
      fields.subject.setText("News");
      MessageHeader written;
      {
        // The base is opened in an inner scope, so it is closed before the files are read back.
        MessageBase opened = openMessageBase();
        AppendedMessage appended = appendMessage(opened, c.text, fields);
        written = appended.header;
        EXPECT_EQ(appended.recordNumber, 2u);
        // The in-memory counters follow the append, as well as the file.
        EXPECT_EQ(opened.baseInfo.highMsg, 21);
      }
      MessageHeader expected = fields;
      expected.msgNum = 21;
      expected.startBlock = 1;  // behind the one block of the old text
      // Empty text gives zero blocks, yet startBlock is still 1, where text would have begun.
      expected.numBlocks = static_cast<std::uint16_t>(c.blocks.size());
      EXPECT_EQ(written, expected);

      std::vector<MessageHeader> headers = readHeaders(base());
      ASSERT_EQ(headers.size(), 3u);
      EXPECT_EQ(headers[2], expected);
      std::vector<TextBlock> blocks = readTextFile(base());
      ASSERT_EQ(blocks.size(), 1 + c.blocks.size());
      for (std::size_t i = 0; i < c.blocks.size(); ++i) {
        TextBlock block;
        // setText leaves zeros behind the characters, so the comparison covers the whole 256-byte
        // block, padding included.
        block.text.setText(c.blocks[i]);  // zeros behind the characters
        EXPECT_EQ(blocks[1 + i], block) << i;
      }
      // The index entry carries the new number and the board.
      EXPECT_EQ(readIndex(base()).back(), (MessageIndexEntry{21, 4}));
      ToIndexEntry to;
      to.whoTo.setText("All");
      EXPECT_EQ(readToIndex(base()).back(), to);
      // One to-index entry per header: two old ones plus the new one.
      EXPECT_EQ(readToIndex(base()).size(), 3u);
      MessageBaseInfo info = readBaseInfo(base());
      EXPECT_EQ(info.highMsg, 21);
      EXPECT_EQ(info.totalActive, 3);
      // Board 4 now counts the old message and the new one; board 9 still has its one.
      EXPECT_EQ(info.activeMsgs[3], 2);
      EXPECT_EQ(info.activeMsgs[8], 1);
    }
  }
}

TEST_F(MessageBaseTest, AppendAlignsTheTextToWholeBlocksAndCountsOnlyBoardsThatExist) {
  writeHudsonBase(base(), {{.board = 1, .text = "x\r"}});
  // Four stray bytes after the single text block leave a partial second block in the file.
  system.dir.writeFile("msgbase/MSGTXT.BBS", system.dir.readFile("msgbase/MSGTXT.BBS") + "torn");
  // Boards 0 and 201 lie outside the 200 counters; board 200 is the last one inside them, at index
  // 199.
  for (std::uint8_t board : {0, 201, 200}) {
    // Each round opens the base anew, so the counters and the text end are read again after the
    // previous append.
    MessageBase opened = openMessageBase();
    MessageHeader fields;
    fields.board = board;
    MessageHeader written = appendMessage(opened, "text", fields).header;
    EXPECT_EQ(readMessageText(opened.text, written), "text");
  }
  std::vector<MessageHeader> headers = readHeaders(base());
  ASSERT_EQ(headers.size(), 4u);
  EXPECT_EQ(headers[1].startBlock, 2);  // the torn block 1 is skipped, not overwritten
  EXPECT_EQ(headers[2].startBlock, 3);
  MessageBaseInfo info = readBaseInfo(base());
  // The old message is 1 and the three appends are 2, 3 and 4, whatever their boards.
  EXPECT_EQ(info.highMsg, 4);
  // Only boards 1 and 200 are counted; the appends to boards 0 and 201 get numbers but are not
  // counted as active.
  EXPECT_EQ(info.totalActive, 2);  // boards 1 and 200
  EXPECT_EQ(info.activeMsgs[0], 1);
  EXPECT_EQ(info.activeMsgs[199], 1);
}

// The lock byte is free again after every append, for another program (another open file
// description) to take.
TEST_F(MessageBaseTest, AppendLeavesTheLockFree) {
  writeHudsonBase(base(), {{.text = "x\r"}});
  MessageBase opened = openMessageBase();
  appendMessage(opened, "text", MessageHeader{.board = 1});
  MessageBase other = openMessageBase();
  // A separate open is another open file description, so it can take the byte only if the append
  // released it; the byte is released again afterwards.
  EXPECT_TRUE(other.info.tryLockByte(MessageBaseInfo::lockOffset));
  other.info.unlockByte(MessageBaseInfo::lockOffset);
}

// Block numbers are 16 bits: text that would start at block 65,536 cannot be added (its header
// would point at block 0); block 65,535 is the last that can be used.
TEST_F(MessageBaseTest, AppendRefusesTextBeyondBlock65535) {
  // 65,535 blocks before the append means the new text starts at block 65,535, which still fits 16
  // bits; 65,536 would wrap to 0.
  for (std::uint64_t blocksBefore : {65535, 65536}) {
    SCOPED_TRACE(blocksBefore);
    writeHudsonBase(base(), {{.text = "x\r"}});
    // truncate extends the text file with zero bytes to exactly that many 256-byte blocks, past
    // the one real block.
    ASSERT_EQ(truncate((base() + "/MSGTXT.BBS").c_str(), static_cast<off_t>(blocksBefore * TextBlock::size)), 0);
    std::string headers = system.dir.readFile("msgbase/MSGHDR.BBS");
    MessageBase opened = openMessageBase();
    ConsoleCapture capture;
    if (blocksBefore == 65535) {
      MessageHeader written = appendMessage(opened, "text", MessageHeader{.board = 1}).header;
      EXPECT_EQ(written.startBlock, 65535);
      EXPECT_EQ(readMessageText(opened.text, written), "text");
      continue;
    }
    try {
      appendMessage(opened, "text", MessageHeader{.board = 1});
      ADD_FAILURE() << "appended at block 65536";
    } catch (const ProgramExit& exit) {
      // The refused append ends the program with status 254 after printing the message checked
      // below.
      EXPECT_EQ(exit.status, 254);
    }
    EXPECT_NE(capture.out().find("MSGTXT.BBS is full (65,535 blocks): run PACK"), std::string::npos) << capture.out();
    // The refusal happens before anything is written: the headers and the text file size are
    // unchanged.
    EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BBS"), headers);
    EXPECT_EQ(fileSize(base() + "/MSGTXT.BBS"), blocksBefore * TextBlock::size);
  }
}

TEST_F(MessageBaseTest, AppendTakesNumberCountersAndPositionsFromTheBaseAsItIsUnderTheLock) {
  writeHudsonBase(base(), {{.board = 1, .text = "x\r"}});
  // The base is opened before the other program's append, so the counters held in memory are
  // stale.
  MessageBase opened = openMessageBase();
  // Another program appends after the base was opened: its counters and files grew.
  writeHudsonBase(base(), {{.board = 1, .text = "x\r"}, {.board = 2, .text = "other\r", .msgNum = 50}});
  // Eleven stray bytes behind the two whole headers.
  system.dir.writeFile("msgbase/MSGHDR.BBS", system.dir.readFile("msgbase/MSGHDR.BBS") + "torn header");
  MessageHeader fields;
  fields.board = 2;
  AppendedMessage appended = appendMessage(opened, "mine", fields);
  // The number comes from the counters on disk (highMsg 50), not from the stale ones read at open
  // (1).
  EXPECT_EQ(appended.header.msgNum, 51);
  // The text goes behind blocks 0 and 1 of the two messages now on disk.
  EXPECT_EQ(appended.header.startBlock, 2);
  // Record 2 follows the two whole headers; the header file ends up at exactly three records.
  EXPECT_EQ(appended.recordNumber, 2u);  // the torn tail is overwritten, records stay in place
  // The append leaves the in-memory counters equal to those in the file.
  EXPECT_EQ(opened.baseInfo, readBaseInfo(base()));
  MessageBaseInfo info = readBaseInfo(base());
  EXPECT_EQ(info.highMsg, 51);
  EXPECT_EQ(info.totalActive, 3);
  EXPECT_EQ(info.activeMsgs[1], 2);
  EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BBS").size(), 3 * MessageHeader::size);
  EXPECT_EQ(readTexts(base()), (std::vector<std::string>{"x\r", "other\r", "mine"}));
}

TEST_F(MessageBaseTest, TextReadersTakeOnlyBlocksInsideTheFile) {
  // The first text fills blocks 0 and 1, and "c" takes block 2.
  writeHudsonBase(base(), {{.text = std::string(255, 'a') + "b"}, {.text = "c"}});
  // The file holds blocks 0 to 2 and a torn fourth block.
  system.dir.writeFile("msgbase/MSGTXT.BBS", system.dir.readFile("msgbase/MSGTXT.BBS") + std::string("\5torn!"));
  File text = File::open(base() + "/MSGTXT.BBS", File::Mode::Read);
  struct Case {
    std::uint16_t start, count;
    std::string expected;
  };
  for (const Case& c : std::vector<Case>{
           {0, 2, std::string(255, 'a') + "b"},
           {1, 3, "bc"},          // runs into the torn block and past the end
           {3, 1, ""},            // the torn block alone
           {9, 2, ""},            // wholly outside
           {2, 0xFFFF, "c"},      // start + count passes 16 bits
           {0xFFFF, 0xFFFF, ""},
       }) {
    MessageHeader header;
    header.startBlock = c.start;
    header.numBlocks = c.count;
    // Each case stops at the last whole block: {1, 3} reads blocks 1 and 2, and {2, 0xFFFF}, whose
    // end passes 16 bits, still reads block 2 only.
    EXPECT_EQ(readMessageText(text, header), c.expected) << c.start << "+" << c.count;
  }
}

TEST_F(MessageBaseTest, AgeInWholeDaysReadsTwoDigitYearsAroundThe1980Pivot) {
  // The clock of the sample system stands at 12 Dec 2025 16:00 (UTC in tests).
  struct Case {
    const char* date;
    const char* time;
    int days;
  };
  // Dates are MM-DD-YY, and only whole days count. Years 00 to 79 read as 2000 to 2079 and 80 to
  // 99 as 1980 to 1999: from 1 Jan 2000 to 12 Dec 2025 16:00 the test expects 9132 + 345 = 9477
  // days, and 79 gives 2079, a future date, so the age is 0.
  for (const Case& c : std::vector<Case>{
           {"12-11-25", "16:00", 1},
           {"12-11-25", "16:01", 0},
           {"12-12-25", "16:01", 0},  // a minute ahead cuts toward zero
           {"12-13-25", "17:00", 0},  // dated in the future: not old at all
           {"01-01-00", "00:00", 9477},
           {"03-07-93", "09:05", 11968},
           {"01-01-80", "00:00", 16782},
           {"01-01-79", "00:00", 0},  // 2079
       }) {
    MessageHeader header;
    header.postDate.setText(c.date);
    header.postTime.setText(c.time);
    EXPECT_EQ(messageAgeDays(header), c.days) << c.date << " " << c.time;
  }
}

}  // namespace
}  // namespace orv

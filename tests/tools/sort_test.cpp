// SORT: headers in the order of their posting date and time, numbered to match, with the
// users' pointers carried over (full sort) or only the unread messages sorted (/Q); then
// INDEX and LINK as follow-ups.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "msgbase/records.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/screen_text.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

namespace attr = messageAttr;

// Every file a sort run may read, write, create or delete, including both new-mail lists and the
// backup header file. baseFiles() looks only at these names, so a snapshot comparison sees a file
// appear, vanish or change among them.
const char* const allBaseFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS",   "MSGIDX.BBS",   "MSGTOIDX.BBS", "MSGINFO.BBS",
                                    "USERS.BBS",  "LASTREAD.BBS", "ECHOMAIL.BBS", "NETMAIL.BBS",  "MSGHDR.BAK"};

class SortCommand : public ::testing::Test {
 protected:
  // The log format is set and the configuration written before any test runs. The log text checked
  // in the full-sort test therefore comes out in this format.
  SortCommand() {
    system.config.logFormat = 3;
    system.writeConfig();
  }
  // Clears any free-space figure a test pinned, such as the 1000 in the help test. The destructor
  // also runs when an assertion ends the test early, so the figure cannot reach later tests.
  ~SortCommand() override { pinFreeSpace(std::nullopt); }

  // Maps each base file that exists to its bytes and leaves absent files out of the map. Two equal
  // maps therefore also mean that no listed file was created or removed.
  std::map<std::string, std::string> baseFiles() const {
    std::map<std::string, std::string> files;
    for (const char* name : allBaseFiles) {
      if (system.dir.exists(std::string("msgbase/") + name)) files[name] = system.dir.readFile(std::string("msgbase/") + name);
    }
    return files;
  }

  // The headers in the given order, numbered from `firstNumber` on in that order, without
  // links; the text blocks stay with their headers.
  static std::vector<MessageHeader> reordered(const std::vector<MessageHeader>& headers,
                                              const std::vector<std::size_t>& order, std::uint16_t firstNumber = 1) {
    std::vector<MessageHeader> result;
    for (std::size_t i : order) {
      MessageHeader header = headers[i];
      // Numbers follow the new position. For example, order {1, 2, 0} with firstNumber 1 numbers
      // record 1 as 1, record 2 as 2 and record 0 as 3.
      header.msgNum = static_cast<std::uint16_t>(firstNumber + result.size());
      // The links are cleared because they are expected to be rebuilt by the follow-up LINK. A
      // test whose subjects chain sets its expected links after this call.
      header.prevReply = header.nextReply = 0;
      result.push_back(header);
    }
    return result;
  }

  SampleSystem system;
};

// Builds one last-read record from (board, number) pairs. Boards count from 1, so board 1 lands in
// lastRead[0]. Boards not named keep whatever a default LastReadRecord holds.
LastReadRecord lastReadOf(std::initializer_list<std::pair<int, std::uint16_t>> pointers) {
  LastReadRecord record;
  for (auto [board, number] : pointers) record.lastRead[board - 1] = number;
  return record;
}

TEST_F(SortCommand, FullSortOrdersByDateRenumbersAndCarriesPointers) {
  // Files order 01-05, 01-03, 01-04; each subject its own, so the follow-up LINK finds no chain.
  writeHudsonBase(system.baseDir(),
                  {{.subject = "Fifth", .date = "01-05-93", .text = "Posted on the fifth\r", .msgNum = 1, .nextReply = 3},
                   {.subject = "Third", .date = "01-03-93", .text = "Posted on the third\r", .msgNum = 3},
                   {.subject = "Fourth", .date = "01-04-93", .text = "Posted on the fourth\r", .msgNum = 2, .prevReply = 1}});
  // Each user's pointer is mapped through the renumbering. Number 3 ("Third") is posted earliest
  // and becomes 1. Number 1 ("Fifth") is posted last and becomes 3. A pointer of 0 stays 0, and 9
  // matches no header and gives 0.
  writeUsers(system.baseDir(), {makeUser("Was three", 3), makeUser("Was one", 1), makeUser("None", 0),
                                makeUser("Unknown", 9)});
  // Board 1's pointer 3 becomes 1. Board 2's pointer 2 ("Fourth") stays 2 as the middle message.
  // Board 5's pointer 0 stays 0. Board 7's pointer 44 matches no header and becomes 0, so only
  // boards 1 and 2 keep nonzero values.
  writeLastRead(system.baseDir(), {lastReadOf({{1, 3}, {2, 2}, {5, 0}, {7, 44}})});
  writeNewMailList(system.baseDir(), "ECHOMAIL.BBS", {0, 1});
  writeNewMailList(system.baseDir(), "NETMAIL.BBS", {2});
  std::vector<MessageHeader> before = readHeaders(system.baseDir());
  std::vector<std::string> textsBefore = readTexts(system.baseDir());

  RunResult run = system.orvtools({"SORT"});

  EXPECT_EQ(run.status, 0);
  // Order {1, 2, 0} is third, fourth, fifth by posting date. The texts must move with their
  // headers, as the next check confirms.
  EXPECT_EQ(readHeaders(system.baseDir()), reordered(before, {1, 2, 0}));
  EXPECT_EQ(readTexts(system.baseDir()),
            (std::vector<std::string>{textsBefore[1], textsBefore[2], textsBefore[0]}));
  // Numbers that no header carries, and 0, give 0.
  EXPECT_EQ(readUsers(system.baseDir()), (std::vector<UserRecord>{makeUser("Was three", 1), makeUser("Was one", 3),
                                                                  makeUser("None", 0), makeUser("Unknown", 0)}));
  EXPECT_EQ(readLastRead(system.baseDir()), std::vector<LastReadRecord>{lastReadOf({{1, 1}, {2, 2}})});
  EXPECT_FALSE(system.dir.exists("msgbase/ECHOMAIL.BBS"));
  EXPECT_FALSE(system.dir.exists("msgbase/NETMAIL.BBS"));
  EXPECT_EQ(readIndex(system.baseDir()),
            (std::vector<MessageIndexEntry>{{1, 1}, {2, 1}, {3, 1}}));
  // The sort's own phases come first, then INDEX and LINK run as follow-ups, each with its own
  // progress over the three headers.
  EXPECT_EQ(run.out, "\n"
                     "\n  Scanning message headers ... " + progressUpTo(3) +
                     "\n  Sorting ..."
                     "\n  Creating backup files ..."
                     "\n  Updating message headers ... " + progressUpTo(3) +
                     "\n  Updating USERS.BBS ..."
                     "\n  Updating LASTREAD.BBS ..."
                     "\n  Deleting backup files ...\n"
                     "   3 messages sorted\n"
                     "\n  Index: Recreating message index files ... " + progressUpTo(3) +
                     "\n\n  Index: 3 messages indexed\n\n"
                     "  Link:  Scanning message headers ... " + progressUpTo(3) +
                     "\n  Link:  Updating message headers ... " + progressUpTo(3) +
                     "\n\n  Link: 3 messages linked\n\n");
  std::string log = system.dir.readFile("config/orvex.log");
  // The log is cut at the INDEX begin line so that only SORT's entries are compared. "Sorting ..."
  // and "Deleting backup files ..." appear on screen but have no log line.
  EXPECT_EQ(log.substr(0, log.find("\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; INDEX")),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; SORT  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Scanning message headers ...\n"
            ": ORVE 12 Dec 16:00:00 Creating backup files ...\n"
            ": ORVE 12 Dec 16:00:00 Updating message headers ...\n"
            ": ORVE 12 Dec 16:00:00 Updating USERS.BBS ...\n"
            ": ORVE 12 Dec 16:00:00 Updating LASTREAD.BBS ...\n"
            ": ORVE 12 Dec 16:00:00 3 messages sorted\n"
            "+ ORVE 12 Dec 16:00:00 end\n");
  // In this base there was no MSGHDR.BAK before the run. The backup made by "Creating backup
  // files" must therefore be gone again, together with every work file.
  for (const char* work : {"MSGHDR.$$$", "USERS.$$$", "LASTREAD.$$$", "MSGHDR.BAK"}) {
    EXPECT_FALSE(system.dir.exists(std::string("msgbase/") + work)) << work;
  }
}

// The follow-up LINK treats "Re:" and "RE:" prefixes and letter case alike. After sorting,
// "Modems" is posted earliest and becomes 1, so the chain runs 1 to 2 to 3.
TEST_F(SortCommand, FollowUpLinkChainsTheSortedMessagesInDateOrder) {
  writeHudsonBase(system.baseDir(), {{.subject = "Re: Modems", .date = "02-10-94"},
                                     {.subject = "Modems", .date = "02-01-94"},
                                     {.subject = "RE: modems", .date = "02-05-94"}});
  ASSERT_EQ(system.orvtools({"SORT"}).status, 0);
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].subject.text(), "Modems");
  EXPECT_EQ((std::vector<int>{headers[0].prevReply, headers[0].nextReply, headers[1].prevReply, headers[1].nextReply,
                              headers[2].prevReply, headers[2].nextReply}),
            (std::vector<int>{0, 2, 1, 3, 2, 0}));
}

TEST_F(SortCommand, RepeatedNumbersAndNumberZeroEachKeepARecord) {
  writeHudsonBase(system.baseDir(), {{.subject = "A", .date = "01-02-95", .msgNum = 5},
                                     {.subject = "B", .date = "01-09-95"},
                                     {.subject = "C", .date = "01-01-95", .time = "08:00", .msgNum = 5},
                                     {.subject = "D", .date = "01-08-95"},
                                     {.subject = "E", .date = "01-01-95", .time = "08:00", .msgNum = 7}});
  std::vector<MessageHeader> before = readHeaders(system.baseDir());
  // B and D get number 0 by rewriting the headers after the base is written. The writeHudsonBase
  // call cannot carry a zero here because an unset msgNum is filled in.
  before[1].msgNum = before[3].msgNum = 0;
  writeHeaders(system.baseDir(), before);
  // Both users point at repeated numbers. 5 is carried by A and C, and 7 only by E.
  writeUsers(system.baseDir(), {makeUser("Five", 5), makeUser("Seven", 7)});

  ASSERT_EQ(system.orvtools({"SORT"}).status, 0);

  // Number 0 first, then the others; each group by date, and equal dates in file order.
  EXPECT_EQ(readHeaders(system.baseDir()), reordered(before, {3, 1, 2, 4, 0}));
  // A repeated number follows the first header that carried it in the new order.
  EXPECT_EQ(readUsers(system.baseDir()), (std::vector<UserRecord>{makeUser("Five", 3), makeUser("Seven", 4)}));
}

// A packed base of 100 messages, numbered as their records, with distinct subjects; the
// last ten were tossed out of date order.
std::vector<BaseMessage> packedHundred() {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 100; ++i) {
    // The first 90 messages fall four per day on days 1 to 23. The tail runs i = 90, 91, 92… to
    // days 28, 21, 24, 27, 20, 23, 26, 19, 22, 25. Some tail messages are therefore posted before
    // packed ones from later days.
    int day = i < 90 ? 1 + i / 4 : 28 - (i * 7) % 10;  // a shuffle of days 19 to 28
    char date[16];
    std::snprintf(date, sizeof date, "03-%02d-96", day);
    // Boards cycle 1, 2, 3, so the last-read pointers of several boards matter.
    messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 3), .subject = "Subject " + std::to_string(i),
                        .date = date, .time = i < 90 ? "12:00" : "23:00", .text = "Text " + std::to_string(i) + "\r"});
  }
  return messages;
}

TEST_F(SortCommand, QuickSortSortsOnlyTheMessagesAboveTheLastReadPointers) {
  writeHudsonBase(system.baseDir(), packedHundred());
  writeUsers(system.baseDir(), {makeUser("Reader", 95)});
  // The highest pointer across both records is board 1's 90. Only numbers 91 to 100 (records 90 to
  // 99) are above it and get sorted.
  writeLastRead(system.baseDir(), {lastReadOf({{1, 90}, {2, 12}}), lastReadOf({{3, 88}})});
  std::vector<MessageHeader> before = readHeaders(system.baseDir());
  auto filesBefore = baseFiles();

  RunResult run = system.orvtools({"SORT", "/Q"});

  EXPECT_EQ(run.status, 0);
  std::vector<std::size_t> tail(10);
  for (std::size_t i = 0; i < 10; ++i) tail[i] = 90 + i;
  // Plain text comparison orders these dates correctly because all share month and year and the
  // day has two digits. The tail times are all equal, so the date alone decides. The stable sort
  // keeps file order on a tie.
  std::stable_sort(tail.begin(), tail.end(), [&](std::size_t a, std::size_t b) {
    return before[a].postDate.text() < before[b].postDate.text();
  });
  std::vector<MessageHeader> expected(before.begin(), before.begin() + 90);
  // The sorted tail keeps the numbers 91 to 100 it already used.
  for (const MessageHeader& header : reordered(before, tail, 91)) expected.push_back(header);
  EXPECT_EQ(readHeaders(system.baseDir()), expected);
  // Numbers stay in the same range, so the user's pointer of 95 and the last-read file are left
  // byte for byte.
  EXPECT_EQ(baseFiles()["USERS.BBS"], filesBefore["USERS.BBS"]);
  EXPECT_EQ(baseFiles()["LASTREAD.BBS"], filesBefore["LASTREAD.BBS"]);
  // Compared up to the INDEX output. The quick sort reads LASTREAD.BBS first, scans only the ten
  // unread headers and prints no USERS or LASTREAD update.
  EXPECT_EQ(run.out.substr(0, run.out.find("\n  Index: ")),
            "\n"
            "\n  Scanning LASTREAD.BBS ..."
            "\n  Scanning message headers ... " + progressUpTo(10) +
            "\n  Sorting ..."
            "\n  Creating backup files ..."
            "\n  Updating message headers ... " + progressUpTo(10) +
            "\n  Deleting backup files ...\n"
            "   10 messages sorted\n");
}

TEST_F(SortCommand, QuickSortWithNothingAboveTheLastReadPointersChangesNothing) {
  std::vector<BaseMessage> messages = packedHundred();
  // 91 messages with a pointer of 90 leave exactly one message above it. Sorting one message
  // cannot change anything.
  messages.resize(91);
  writeHudsonBase(system.baseDir(), messages);
  writeLastRead(system.baseDir(), {lastReadOf({{1, 90}})});
  writeNewMailList(system.baseDir(), "ECHOMAIL.BBS", {90});
  auto filesBefore = baseFiles();

  RunResult run = system.orvtools({"SORT", "/Q"});

  EXPECT_EQ(run.status, 0);
  // Neither INDEX nor LINK follows.
  EXPECT_EQ(run.out, "\n"
                     "\n  Scanning LASTREAD.BBS ..."
                     "\n  Scanning message headers ... " + progressUpTo(1) + "\n\n"
                     "   Nothing to sort.\n");
  // Even the new-mail list survives, unlike in a run that sorts.
  EXPECT_EQ(baseFiles(), filesBefore);
}

struct QuickToFullCase {
  const char* name;
  std::vector<std::uint16_t> numbers;  // of the headers in file order
  std::uint16_t highestLastRead;
  bool sayso;  // the screen says why the whole base is sorted
};

// A zero or very low highest pointer falls back to a full sort silently. Numbers that are out of
// record order, or do not match their records, fall back with a message on screen and in the log.
TEST_F(SortCommand, QuickSortBecomesAFullSortWhenItCannotWorkOnThisBase) {
  const std::vector<QuickToFullCase> cases = {
      {"no last-read pointers", {1, 2, 3, 4, 5}, 0, false},
      {"pointers below 3", {1, 2, 3, 4, 5}, 2, false},
      {"an older message among the new ones", {1, 2, 3, 6, 4, 7, 8}, 4, true},
      {"new messages not in the records their numbers name", {1, 2, 3, 20, 21, 22}, 10, true},
  };
  for (const QuickToFullCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BaseMessage> messages;
    for (std::size_t i = 0; i < c.numbers.size(); ++i) {
      // Posted in reverse file order, so the full sort reverses the base.
      char date[16];
      std::snprintf(date, sizeof date, "04-%02zu-97", 28 - i);
      messages.push_back({.subject = "S" + std::to_string(i), .date = date, .msgNum = c.numbers[i]});
    }
    writeHudsonBase(system.baseDir(), messages);
    // The user points at the last record's number. The full sort reverses the base, so that number
    // always becomes 1. For example, with {1, 2, 3, 20, 21, 22}, pointer 22 becomes 1.
    writeUsers(system.baseDir(), {makeUser("Reader", c.numbers.back())});
    writeLastRead(system.baseDir(), {lastReadOf({{1, c.highestLastRead}})});
    std::vector<MessageHeader> before = readHeaders(system.baseDir());

    RunResult run = system.orvtools({"SORT", "/Q"});

    EXPECT_EQ(run.status, 0);
    std::vector<std::size_t> reversed(before.size());
    for (std::size_t i = 0; i < reversed.size(); ++i) reversed[i] = reversed.size() - 1 - i;
    EXPECT_EQ(readHeaders(system.baseDir()), reordered(before, reversed));
    EXPECT_EQ(readUsers(system.baseDir()), std::vector<UserRecord>{makeUser("Reader", 1)});
    // The message must come right before the header scan, so the switch is decided before any
    // scanning.
    bool said = run.out.find("\n   New messages lie among older ones: sorting the whole base\n"
                             "\n  Scanning message headers ... ") != std::string::npos;
    EXPECT_EQ(said, c.sayso) << run.out;
    EXPECT_EQ(system.dir.readFile("config/orvex.log").find("New messages lie among older ones") != std::string::npos,
              c.sayso);
    // The log is removed so that each case's search finds only its own run.
    removeFile(system.logPath());
  }
}

TEST_F(SortCommand, AnOlderBackupIsLeftAlone) {
  writeHudsonBase(system.baseDir(), {{.date = "05-02-98"}, {.date = "05-01-98"}});
  system.dir.writeFile("msgbase/MSGHDR.BAK", "backup of an earlier PACK /B");
  std::vector<MessageHeader> before = readHeaders(system.baseDir());
  ASSERT_EQ(system.orvtools({"SORT"}).status, 0);
  std::vector<MessageHeader> want = reordered(before, {1, 0});
  // Both messages have the default subject, so the follow-up LINK chains them once sorted.
  want[0].nextReply = 2;  // both subjects are "Test": LINK chains them
  want[1].prevReply = 1;
  EXPECT_EQ(readHeaders(system.baseDir()), want);
  // A MSGHDR.BAK that was there before the run comes out of the run byte for byte unchanged.
  EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BAK"), "backup of an earlier PACK /B");
}

TEST_F(SortCommand, HelpEmptyBaseAndTooLittleRoomChangeNothing) {
  const std::string help =
      "\n\nThe SORT command takes the following parameters: \n\n    SORT /Q /?\n\nwhere:\n\n"
      "       /Q                  Quick mode - sort from Lastread only\n"
      "       /?                  this help\n\n\n";
  writeHudsonBase(system.baseDir(), {{.date = "05-02-98"}, {.date = "05-01-98"}});
  auto filesBefore = baseFiles();
  // "/B" is not a SORT switch, and "Q" lacks its slash. Both print the help like "/?" but exit
  // with 243 instead of 0.
  for (const char* argument : {"/?", "/B", "Q"}) {
    SCOPED_TRACE(argument);
    RunResult run = system.orvtools({"SORT", argument});
    EXPECT_EQ(run.status, std::string(argument) == "/?" ? 0 : 243);
    EXPECT_EQ(run.out, help);
  }
  // The pinned figure is too small for the work files. SORT stops with 254 before touching the
  // base, and the map compare below proves it.
  pinFreeSpace(1000);
  RunResult full = system.orvtools({"SORT"});
  EXPECT_EQ(full.status, 254);
  EXPECT_NE(full.out.find("Insufficient disk space"), std::string::npos) << full.out;
  EXPECT_EQ(baseFiles(), filesBefore);

  writeEmptyHudsonBase(system.baseDir());
  RunResult empty = system.orvtools({"SORT"});
  EXPECT_EQ(empty.status, 0);
  // An empty base exits with 0 after one line, and neither the sort nor its follow-ups run.
  EXPECT_EQ(empty.out, "\n   Message base empty!\n");
}

}  // namespace
}  // namespace orv

// LINK: reply chains by normalised subject within a board, in file order, compared with the
// headers a board program would hold after linking.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "foundation/text.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/screen_text.h"
#include "tools/reply_chains.h"

namespace orv {
namespace {

namespace attr = messageAttr;

// Each test starts from a SampleSystem whose config is rewritten with logFormat 3; the log lines
// the tests expect are in that format.
class LinkCommand : public ::testing::Test {
 protected:
  LinkCommand() {
    system.config.logFormat = 3;
    system.writeConfig();
  }

  // Returns the whole log file, so the tests can compare the log byte for byte, blank lines
  // included.
  std::string log() const { return system.dir.readFile("config/orvex.log"); }

  SampleSystem system;
};

// Takes the message by value and returns a copy that differs only in its two link fields, so each
// expected record is the input with just its links changed.
BaseMessage linked(BaseMessage message, std::uint16_t prevReply, std::uint16_t nextReply) {
  message.prevReply = prevReply;
  message.nextReply = nextReply;
  return message;
}

TEST_F(LinkCommand, ChainsRepliesAcrossPrefixesAndCaseWithinOneBoard) {
  // The stale links given here (nextReply 9, prevReply 1 and 7, prevReply 5) are there to show
  // that LINK overwrites or clears them. With no msgNum given, the expectations number the records
  // by their position, counted from 1.
  const std::vector<BaseMessage> messages = {
      {.board = 1, .subject = "Hello"},
      {.board = 3, .subject = "Hello"},
      {.board = 1, .subject = "RE: Hello", .nextReply = 9},
      {.board = 4, .subject = "RE: Hello"},
      {.board = 1, .subject = "Re:hello  "},
      {.board = 1, .subject = "Hello", .msgAttr = attr::deleted, .prevReply = 1, .nextReply = 7},
      {.board = 1, .subject = "Other topic"},
      {.board = 1, .subject = "re: re: HELLO"},
      {.board = 0, .subject = "Hello", .prevReply = 5},
  };
  writeHudsonBase(system.baseDir(), messages);

  RunResult run = system.orvtools({"LINK"});

  EXPECT_EQ(run.status, 0);
  // Board 1's chain runs through the deleted header, which keeps no links of its own;
  // boards 3 and 4 and board 0 hold no chain.
  std::vector<BaseMessage> expected = messages;
  // Board 1 headers 1, 3, 5 and 8 all normalise to HELLO, and the deleted header 6 lies between 5
  // and 8. Header 1 has no earlier partner, so its prevReply is 0 and its nextReply is 3.
  expected[0] = linked(messages[0], 0, 3);
  // Board 3 holds one Hello, so its links stay 0. The board 4 reply at index 3 is not reassigned,
  // because its input links are already 0.
  expected[1] = linked(messages[1], 0, 0);
  expected[2] = linked(messages[2], 1, 5);
  // Header 5 points on to the deleted header 6, because a deleted header still counts as a
  // neighbour for the headers around it.
  expected[4] = linked(messages[4], 3, 6);
  // Header 6 is deleted, so its stale prevReply 1 and nextReply 7 are cleared rather than
  // recomputed.
  expected[5] = linked(messages[5], 0, 0);
  // Header 7 ("Other topic") keeps its zero links. Header 8's nearest earlier partner is the
  // deleted header 6.
  expected[7] = linked(messages[7], 6, 0);
  // Board 0 never chains, so the stale prevReply 5 is cleared.
  expected[8] = linked(messages[8], 0, 0);
  EXPECT_EQ(readHeaders(system.baseDir()), buildHeaders(expected));
  // Both passes count over all 9 headers, deleted and board 0 ones included, and the final total
  // reports all 9, not only the headers that gained a link.
  EXPECT_EQ(run.out, "\n  Scanning message headers ... " + progressUpTo(9) +
                         "\n  Updating message headers ... " + progressUpTo(9) + "\n\n  9 messages linked\n\n");
  // The timestamps come from SampleSystem's fixed clock, which is why the whole log can be
  // compared literally.
  EXPECT_EQ(log(),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; LINK  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Scanning message headers ...\n"
            ": ORVE 12 Dec 16:00:00 Updating message headers ...\n"
            ": ORVE 12 Dec 16:00:00 9 messages linked\n"
            "+ ORVE 12 Dec 16:00:00 end\n");
}

// Message numbers are positions 1 to 8. "MORE: NEWS" loses its "RE: " and becomes MONEWS, which
// links to "monews". "CORE:x" loses "RE:" from inside the word and is left alone.
TEST_F(LinkCommand, CleanSwitchStoresSubjectsWithoutReplyPrefixes) {
  std::vector<BaseMessage> messages = {
      {.board = 2, .subject = "MORE: NEWS"},
      {.board = 2, .subject = "monews"},
      {.board = 2, .subject = "CORE:x"},
      {.board = 2, .subject = "Re:  Hello"},
      {.board = 2, .subject = "hello"},
      {.board = 2, .subject = "RE: Gone", .msgAttr = attr::deleted},
      {.board = 2, .subject = "placeholder for a damaged length byte"},
      {.board = 2, .subject = std::string(68, 'a')},
  };
  writeHudsonBase(system.baseDir(), messages);
  // A length byte past the end of the field: the subject is read as its 72 characters.
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  // The text is the full 72 characters, and the length byte is then forced to 200, past the
  // field's end. writeHeaders puts the damaged record back on disk.
  headers[6].subject.setText("Re: " + std::string(68, 'A'));
  headers[6].subject.length = 200;
  writeHeaders(system.baseDir(), headers);

  RunResult run = system.orvtools({"LINK", "/c"});

  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n  Scanning message headers ... " + progressUpTo(8) +
                         "\n  Updating message headers ... " + progressUpTo(8) + "\n\n  8 messages linked\n\n");
  std::vector<BaseMessage> expected = messages;
  expected[0] = linked(messages[0], 0, 2);
  // The subject is set after linked() because linked() copies the original subject.
  expected[0].subject = "MONEWS";
  // The stored subject of "monews" stays lower case: cleaning removes prefixes but does not
  // upper-case what it keeps.
  expected[1] = linked(messages[1], 1, 0);
  expected[2].subject = "COx";
  expected[3] = linked(messages[3], 0, 5);
  expected[3].subject = " Hello";  // the first removal takes "Re:" and one blank
  expected[4] = linked(messages[4], 4, 0);
  expected[6] = linked(messages[6], 0, 8);
  // The damaged 72-character subject loses its "Re: " and leaves 68 A's. These match the 68 a's of
  // header 8 regardless of case, so headers 7 and 8 chain.
  expected[6].subject = std::string(68, 'A');
  expected[7] = linked(messages[7], 7, 0);
  EXPECT_EQ(readHeaders(system.baseDir()), buildHeaders(expected));
}

// Without /C the damaged record must come back exactly as read, with length byte 255, apart from
// its links. The chain to the 72 Q's shows that the key was taken from all 72 stored characters.
TEST_F(LinkCommand, WithoutCleaningADamagedSubjectIsLeftAsItStands) {
  writeHudsonBase(system.baseDir(), {{.board = 5, .subject = "x"}, {.board = 5, .subject = std::string(72, 'Q')}});
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  headers[0].subject.setText(std::string(72, 'q'));
  headers[0].subject.length = 255;
  writeHeaders(system.baseDir(), headers);

  EXPECT_EQ(system.orvtools({"LINK"}).status, 0);

  headers[0].nextReply = 2;
  headers[1].prevReply = 1;
  EXPECT_EQ(readHeaders(system.baseDir()), headers);
}

// The arguments are /? (status 0) and two unknown forms, "-X" and "C" without a switch character
// (status 243). All three print the same help and leave the headers untouched.
TEST_F(LinkCommand, HelpAndUnknownSwitchesChangeNothing) {
  const std::vector<BaseMessage> messages = {{.subject = "Hello"}, {.subject = "RE: Hello"}};
  writeHudsonBase(system.baseDir(), messages);
  const std::string help =
      "\n\nThe LINK command takes the following parameters: \n\n    LINK /C /?\n\n"
      "where:\n\n       /C                  remove junk from subject lines\n"
      "       /?                  this help\n\n";
  for (const char* argument : {"/?", "-X", "C"}) {
    SCOPED_TRACE(argument);
    RunResult run = system.orvtools({"LINK", argument});
    EXPECT_EQ(run.status, std::string(argument) == "/?" ? 0 : 243);
    EXPECT_EQ(run.out, help);
    EXPECT_EQ(readHeaders(system.baseDir()), buildHeaders(messages));
  }
}

// An empty base is not an error: LINK exits with 0 after the notice.
TEST_F(LinkCommand, EmptyBaseIsReported) {
  writeEmptyHudsonBase(system.baseDir());
  RunResult run = system.orvtools({"LINK"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "\n   Message base empty!\n");
}

TEST(SubjectKey, IsTheChecksumOfTheNormalisedSubject) {
  // The pieces include partial prefixes ("R", "E", "MO"), blanks, a tab and a byte above 0x7F, so
  // random joins form "RE:" across piece boundaries and inside words.
  const char* const pieces[] = {"RE", "Re", "rE", ":", ": ", " ", "\t", "E", "R", "MO", "x", "\x82", "re: "};
  // A fixed seed makes every failing subject reproducible, and the assertion prints the subject
  // that failed.
  std::mt19937 random(4);
  for (int i = 0; i < 20000; ++i) {
    std::string subject;
    for (int n = static_cast<int>(random() % 12); n > 0; --n) subject += pieces[random() % std::size(pieces)];
    // Subjects are cut to 72 characters, the length of the stored subject text.
    subject.resize(std::min<std::size_t>(subject.size(), 72));
    ASSERT_EQ(subjectKey(subject), subjectChecksum(normalisedSubject(subject))) << '"' << subject << '"';
  }
  EXPECT_EQ(normalisedSubject("Re:hello  "), "HELLO");
  EXPECT_EQ(normalisedSubject("re: re: HELLO"), "HELLO");
  // "CORE:x" becomes "COX": the prefix is removed even inside a word, and the rest is upper-cased.
  EXPECT_EQ(normalisedSubject("CORE:x"), "COX");
}

TEST_F(LinkCommand, WaitsForTheBaseLockAndLinksWhatWasAddedUnderIt) {
  writeHudsonBase(system.baseDir(), {{.board = 2, .subject = "Hello"}, {.board = 2, .subject = "Other"}});
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  // The child takes the lock byte in MSGINFO.BBS and reports through the pipe. It then holds the
  // lock for 300 ms before appending header 3, a board 2 "Re: Hello" copied from header 1.
  pid_t writer = fork();
  if (writer == 0) {
    // A board program appending a reply under the lock, as it does while LINK starts.
    File info = File::open(system.baseDir() + "/MSGINFO.BBS", File::Mode::ReadWrite);
    if (!info.tryLockByte(MessageBaseInfo::lockOffset)) _exit(1);
    if (write(ready[1], "L", 1) != 1) _exit(1);
    usleep(300 * 1000);
    MessageHeader reply = headers[0];
    reply.msgNum = 3;
    reply.subject.setText("Re: Hello");
    File file = File::open(system.baseDir() + "/MSGHDR.BBS", File::Mode::Append);
    // _exit keeps the forked child from running the test framework's exit handlers.
    _exit(file.writeAll(reply.encode()) ? 0 : 1);
  }
  char byte = 0;
  // This blocks until the child holds the lock, so LINK is started only while the base is locked.
  ASSERT_EQ(read(ready[0], &byte, 1), 1);

  RunResult run = system.orvtools({"LINK"});

  int status = 0;
  waitpid(writer, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);
  close(ready[1]);
  EXPECT_EQ(run.status, 0);
  std::vector<MessageHeader> linked = readHeaders(system.baseDir());
  // Three headers, with 1 and 3 linked, show that LINK waited for the lock and read the header
  // file only after the reply was appended.
  ASSERT_EQ(linked.size(), 3u);
  EXPECT_EQ(linked[0].nextReply, 3);
  EXPECT_EQ(linked[2].prevReply, 1);
}

// The links as the search from each header outwards finds them, one header at a time.
std::vector<MessageHeader> linkedByLinearSearch(std::vector<MessageHeader> headers) {
  // Keys are computed once from each subject as stored. sameChain needs an equal key and the same
  // non-zero board; a deleted neighbour still qualifies.
  std::vector<std::uint32_t> keys;
  for (const MessageHeader& header : headers) keys.push_back(subjectKey(header.subject.text()));
  auto sameChain = [&](std::size_t a, std::size_t t) {
    return keys[a] == keys[t] && headers[a].board == headers[t].board && headers[t].board != 0;
  };
  std::vector<MessageHeader> result = headers;
  for (std::size_t t = 0; t < headers.size(); ++t) {
    // Every header's links are reset first, so a deleted header ends with 0 and 0 whatever it held
    // before.
    result[t].prevReply = result[t].nextReply = 0;
    if (headers[t].isDeleted()) continue;
    // Counting down with "a-- > 0" visits t-1 down to 0 without wrapping the unsigned index below
    // zero.
    for (std::size_t a = t; a-- > 0;) {
      if (sameChain(a, t)) {
        // The link is the neighbour's msgNum, not its position, which matters when numbers repeat
        // or run out of order.
        result[t].prevReply = headers[a].msgNum;
        break;
      }
    }
    for (std::size_t a = t + 1; a < headers.size(); ++a) {
      if (sameChain(a, t)) {
        result[t].nextReply = headers[a].msgNum;
        break;
      }
    }
  }
  return result;
}

TEST_F(LinkCommand, LinksOfARandomBaseMatchTheLinearSearch) {
  const char* const prefixes[] = {"", "Re: ", "RE:", "re: re: ", " ", "Re:Re: "};
  const char* const topics[] = {"Hello", "HELLO ", "Nodelist", "nodelist  ", "Zone 2", "Modems", "MORE: NEWS", "monews"};
  std::mt19937 random(20261212);
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 3000; ++i) {
    // Boards 0 to 5 include board 0. About one header in four is deleted, and stale links lie in 0
    // to 49. The topics pair case and trailing-blank variants, and "MORE: NEWS" with "monews".
    messages.push_back({.board = static_cast<std::uint8_t>(random() % 6),
                        .subject = std::string(prefixes[random() % std::size(prefixes)]) +
                                   topics[random() % std::size(topics)],
                        .msgAttr = static_cast<std::uint8_t>(random() % 4 == 0 ? attr::deleted : 0),
                        // numbers out of order and some repeated, as an unsorted base has them
                        .msgNum = static_cast<std::uint16_t>(1 + random() % 5000),
                        .prevReply = static_cast<std::uint16_t>(random() % 50),
                        .nextReply = static_cast<std::uint16_t>(random() % 50)});
  }
  writeHudsonBase(system.baseDir(), messages);
  // The reference is computed from the headers as read back, so it sees the same encoded subjects
  // and numbers that LINK reads.
  std::vector<MessageHeader> want = linkedByLinearSearch(readHeaders(system.baseDir()));

  ASSERT_EQ(system.orvtools({"LINK"}).status, 0);

  std::vector<MessageHeader> got = readHeaders(system.baseDir());
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], want[i]) << "header record " << i;
}

}  // namespace
}  // namespace orv

// RECOVER: deleted messages come back with new numbers above the highest, with their index
// entries and counters; asking mode shows each one; a message appended by another program
// while RECOVER waits keeps its number and count.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tools/dispatcher.h"

namespace orv {
namespace {

namespace mattr = messageAttr;

// Highest number 300; deleted 57 and 60 (received) in board 5, 61 in board 9 (no area), 62
// in board 6.
std::vector<BaseMessage> sampleBase() {
  return {
      {.board = 5, .from = "Anne", .subject = "Live", .text = "a\r", .msgNum = 3},
      {.board = 5, .from = "Bert", .to = "Carl", .subject = "Undo me", .msgAttr = mattr::deleted, .text = "b\r", .msgNum = 57},
      {.board = 9, .from = "Dora", .subject = "Nowhere", .msgAttr = mattr::deleted, .text = "c\r", .msgNum = 61},
      {.board = 5, .from = "Emil", .to = "Fred", .subject = "Read it", .msgAttr = mattr::deleted | mattr::received,
       .text = "d\r", .msgNum = 60},
      {.board = 6, .from = "Gina", .subject = "Other", .msgAttr = mattr::deleted, .text = "e\r", .msgNum = 62},
      {.board = 6, .from = "Hugo", .subject = "Top", .text = "f\r", .msgNum = 300},
  };
}

// sampleBase() with the messages at the positions recovered, numbered in that order from 301.
std::vector<BaseMessage> recovered(const std::vector<std::size_t>& positions) {
  auto messages = sampleBase();
  std::uint16_t number = 300;
  for (std::size_t i : positions) {
    messages[i].msgAttr &= static_cast<std::uint8_t>(~mattr::deleted);
    messages[i].msgNum = ++number;
  }
  return messages;
}

class RecoverCommand : public ::testing::Test {
 protected:
  RecoverCommand() {
    system.config.logFormat = 3;
    SystemBuilder(system).area({.name = "FIVE.AREA", .board = 5}).area({.name = "SIX.AREA", .board = 6}).area({.name = "PASS", .board = 0}).write();
    writeHudsonBase(system.baseDir(), sampleBase());
  }

  std::string base(const char* name) const { return system.dir.readFile(std::string("msgbase/") + name); }

  // The whole base files, index files and counters included, are those of `messages`.
  void expectBase(const std::vector<BaseMessage>& messages) const { expectSameFiles(currentBaseFiles(system), baseFilesOf(messages)); }

  SampleSystem system;
};

TEST_F(RecoverCommand, AutomaticModeRecoversTheBoardWithNewNumbers) {
  for (std::vector<std::string> args : {std::vector<std::string>{"RECOVER", "/U", "/B5"}, {"RECOVER", "-AFIVE.AREA", "/U"}}) {
    writeHudsonBase(system.baseDir(), sampleBase());
    removeFile(system.logPath());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n  Searching for messages ... \n\n[    1]\b\b\b\b\b\b\b[    2]\b\b\b\b\b\b\b\n\n   2 messages recovered\n"
                       "   Recovered messages have new numbers at their old places: run SORT now\n");
    // 60 had been received: its to-index entry says so.
    expectBase(recovered({1, 3}));
    EXPECT_EQ(readToIndex(system.baseDir())[3].whoTo.text(), "* Received *");
    EXPECT_EQ(system.dir.readFile("config/orvex.log"),
              "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; RECOVER  [1.21]\n"
              ": ORVE 12 Dec 16:00:00 2 messages recovered\n"
              ": ORVE 12 Dec 16:00:00 Recovered messages have new numbers at their old places: run SORT now\n"
              "+ ORVE 12 Dec 16:00:00 end\n");
  }
}

TEST_F(RecoverCommand, AllBoardsWithoutAsking) {
  RunResult run = system.orvtools({"RECOVER", "/U"});
  EXPECT_NE(run.out.find("   4 messages recovered\n"), std::string::npos);
  expectBase(recovered({1, 2, 3, 4}));
}

TEST_F(RecoverCommand, AskingModeShowsEachMessageAndFollowsTheAnswers) {
  RunResult run = system.orvtools({"RECOVER"}, "yxA");
  EXPECT_EQ(run.out,
            "\n  Searching for messages ... \n\n"
            "  Area:            FIVE.AREA [  5]\n    Msg #   : 57\n    From    : Bert\n    Subject : Undo me\n"
            "  ... recover this message (Yes/No/Abort) ? Yes\n\n"
            "  Area:            (Unknown) [  9]\n    Msg #   : 61\n    From    : Dora\n    Subject : Nowhere\n"
            "  ... recover this message (Yes/No/Abort) ? No\n\n"
            "  Area:            FIVE.AREA [  5]\n    Msg #   : 60\n    From    : Emil\n    Subject : Read it\n"
            "  ... recover this message (Yes/No/Abort) ? Abort\n\n"
            "   1 messages recovered\n"
            "   Recovered messages have new numbers at their old places: run SORT now\n");
  expectBase(recovered({1}));

  // "Y" counts as yes; an input that runs out stops as Abort does.
  writeHudsonBase(system.baseDir(), sampleBase());
  run = system.orvtools({"RECOVER", "/B6"}, "Y");
  EXPECT_NE(run.out.find("  Area:             SIX.AREA [  6]\n"), std::string::npos) << run.out;
  expectBase(recovered({4}));
  writeHudsonBase(system.baseDir(), sampleBase());
  run = system.orvtools({"RECOVER"}, "");
  EXPECT_NE(run.out.find("? Abort\n\n   0 messages recovered\n"), std::string::npos) << run.out;
  expectBase(sampleBase());
}

TEST_F(RecoverCommand, NothingToRecoverLeavesMsginfoUnwritten) {
  std::vector<BaseMessage> packed = {{.board = 5, .msgNum = 1}, {.board = 6, .msgNum = 2}};
  writeHudsonBase(system.baseDir(), packed);
  // Counters that no run would write show that the file stays as it was.
  MessageBaseInfo info = readBaseInfo(system.baseDir());
  info.activeMsgs[100] = 7;
  writeBaseInfo(system.baseDir(), info);
  std::string before = base("MSGINFO.BBS");
  RunResult run = system.orvtools({"RECOVER", "/U"});
  EXPECT_EQ(run.out, "\n  Searching for messages ... \n\n\n\n   0 messages recovered\n");
  EXPECT_EQ(base("MSGINFO.BBS"), before);
}

TEST_F(RecoverCommand, RefusesUnknownAreasAndPrintsHelp) {
  for (const char* area : {"/ANO.SUCH", "/APASS"}) {
    RunResult run = system.orvtools({"RECOVER", area, "/U"});
    EXPECT_EQ(run.status, 243);
    EXPECT_EQ(run.out, std::string("\n  Area specified (") + (area + 2) + ") not found\n\n");
  }
  for (const char* other : {"/?", "/X", "U"}) {
    RunResult run = system.orvtools({"RECOVER", other});
    EXPECT_EQ(run.status, std::string(other) == "/?" ? 0 : 243) << other;
    EXPECT_EQ(run.out.substr(0, 55), "\n\nThe RECOVER command takes the following parameters: \n");
  }
  expectBase(sampleBase());
}

// RECOVER /B5 run for real in a child that reads its answers from a pipe, so that this process
// can change the base while a question waits.
class AskingRecover {
 public:
  AskingRecover() {
    if (pipe(toChild_) != 0 || pipe(fromChild_) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      dup2(toChild_[0], 0);
      dup2(fromChild_[1], 1);
      close(toChild_[1]);
      close(fromChild_[0]);
      _exit(orvtoolsMain({"orvtools", "RECOVER", "/B5"}));
    }
    close(toChild_[0]);
    close(fromChild_[1]);
  }
  // Reads the screen until the count-th question; false when RECOVER ended before it.
  bool waitForQuestion(std::size_t count) {
    const std::string question = "(Yes/No/Abort) ? ";
    auto questions = [&] {
      std::size_t n = 0;
      for (std::size_t at = out.find(question); at != std::string::npos; at = out.find(question, at + 1)) ++n;
      return n;
    };
    char buffer[512];
    while (questions() < count) {
      ssize_t got = read(fromChild_[0], buffer, sizeof buffer);
      if (got <= 0) return false;
      out.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
  }
  bool answer(char key) { return write(toChild_[1], &key, 1) == 1; }
  // Ends the input and waits for RECOVER; its exit status.
  int finish() {
    close(toChild_[1]);
    char buffer[512];
    for (ssize_t got; (got = read(fromChild_[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<std::size_t>(got));
    close(fromChild_[0]);
    int status = 0;
    waitpid(child_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string out;

 private:
  int toChild_[2] = {-1, -1}, fromChild_[2] = {-1, -1};
  pid_t child_ = -1;
};

// A real RECOVER waits at its second question while this process appends a message as the
// board software would: the appended message keeps number 302 and its count, and the next
// recovered message gets 303.
TEST_F(RecoverCommand, MessageAppendedWhileAskingKeepsItsNumberAndCount) {
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);  // this process has the configuration now
  AskingRecover recover;
  ASSERT_TRUE(recover.waitForQuestion(1)) << recover.out;
  ASSERT_TRUE(recover.answer('y'));
  ASSERT_TRUE(recover.waitForQuestion(2)) << recover.out;
  {
    MessageBase live = openMessageBase();
    MessageHeader fields;
    fields.board = 5;
    fields.whoTo.setText("All");
    appendMessage(live, "Tossed meanwhile\r", fields);
  }
  ASSERT_TRUE(recover.answer('y'));
  ASSERT_EQ(recover.finish(), 0) << recover.out;

  auto headers = readHeaders(system.baseDir());
  ASSERT_EQ(headers.size(), 7u);
  EXPECT_EQ(headers[1].msgNum, 301);
  EXPECT_EQ(headers[6].msgNum, 302);
  EXPECT_EQ(headers[3].msgNum, 303);
  EXPECT_FALSE(headers[3].isDeleted());
  // The counters are what INDEX makes of the headers.
  std::string counters = base("MSGINFO.BBS");
  EXPECT_EQ(readBaseInfo(system.baseDir()).activeMsgs[4], 4);
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  EXPECT_EQ(base("MSGINFO.BBS"), counters);
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// 65535 marks a deleted entry in MSGIDX.BBS and is no message number: a recovery that would
// take it is refused, and the base stays as it was; 65534 is still given (to the first of the
// two deleted messages of board 5).
TEST_F(RecoverCommand, NumbersEndAt65534) {
  for (std::uint16_t highest : {65533, 65534, 65535}) {
    SCOPED_TRACE(highest);
    auto messages = sampleBase();
    messages.back().msgNum = highest;
    writeHudsonBase(system.baseDir(), messages);
    std::string before = base("MSGHDR.BBS");
    RunResult run = system.orvtools({"RECOVER", "/U", "/B5"});
    EXPECT_EQ(run.status, 0);
    auto headers = readHeaders(system.baseDir());
    if (highest == 65533) {
      EXPECT_EQ(headers[1].msgNum, 65534);
      EXPECT_TRUE(headers[3].isDeleted());
    } else {
      EXPECT_EQ(base("MSGHDR.BBS"), before);
    }
    EXPECT_NE(run.out.find("   Message numbers are used up: run PACK\n"), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// The board software undeletes the message RECOVER is asking about: answered yes, it is not
// recovered a second time, keeps its number and is not counted.
TEST_F(RecoverCommand, AMessageUndeletedWhileAskingIsLeftAsItIs) {
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  AskingRecover recover;
  ASSERT_TRUE(recover.waitForQuestion(1)) << recover.out;
  MessageBaseInfo countersBefore = readBaseInfo(system.baseDir());
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  headers[1].msgAttr &= static_cast<std::uint8_t>(~mattr::deleted);
  writeHeaders(system.baseDir(), headers);
  ASSERT_TRUE(recover.answer('y'));
  ASSERT_TRUE(recover.waitForQuestion(2)) << recover.out;
  ASSERT_TRUE(recover.answer('n'));
  ASSERT_EQ(recover.finish(), 0) << recover.out;
  EXPECT_EQ(readHeaders(system.baseDir())[1].msgNum, 57);
  EXPECT_EQ(readBaseInfo(system.baseDir()).highMsg, 300);
  EXPECT_EQ(readBaseInfo(system.baseDir()).activeMsgs, countersBefore.activeMsgs);
}

}  // namespace
}  // namespace orv

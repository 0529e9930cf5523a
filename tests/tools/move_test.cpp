// MOVE: the headers of one board get another, deleted ones too, with their export marks
// cleared; INDEX follows only when something moved; bad requests are refused with 243.
#include <gtest/gtest.h>

#include <cstdio>

#include "msgbase/records.h"
#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

namespace mattr = messageAttr;

// Three headers are on board 5, one of them deleted and one netmail, and one is on board 6. Their
// msgNums 4, 5, 8 and 9 differ from their positions.
std::vector<BaseMessage> sampleBase() {
  return {
      {.board = 5, .subject = "Export me", .msgAttr = mattr::unmovedEchomail | mattr::local, .text = "a\r", .msgNum = 4},
      {.board = 6, .subject = "Stay", .msgAttr = mattr::unmovedEchomail, .text = "b\r", .msgNum = 5},
      {.board = 5, .subject = "Gone", .msgAttr = mattr::deleted | mattr::received, .text = "c\r", .msgNum = 8},
      {.board = 5, .subject = "Net", .msgAttr = mattr::netmail | mattr::unmovedNetmail | mattr::privateMsg,
       .netAttr = 0x11, .text = "d\r", .msgNum = 9},
  };
}

// The areas map FROM.HERE to board 5, TO.THERE to board 7 and PASS.ON to board 0.
class MoveCommand : public ::testing::Test {
 protected:
  MoveCommand() {
    system.config.logFormat = 3;
    SystemBuilder(system)
        .area({.name = "FROM.HERE", .board = 5})
        .area({.name = "TO.THERE", .board = 7})
        .area({.name = "PASS.ON", .board = 0})
        .write();
    writeHudsonBase(system.baseDir(), sampleBase());
  }

  std::string base(const char* name) const { return system.dir.readFile(std::string("msgbase/") + name); }
  // Compares every base file on disk with the files that writeHudsonBase would produce from the
  // given messages.
  void expectBase(const std::vector<BaseMessage>& messages) const { expectSameFiles(currentBaseFiles(system), baseFilesOf(messages)); }

  SampleSystem system;
};

// Positions 0, 2 and 3 are board 5's headers, the deleted one included. Only the three export bits
// are cleared; local, deleted, received, privateMsg and netAttr are kept.
std::vector<BaseMessage> movedToSeven() {
  auto messages = sampleBase();
  for (std::size_t i : {0u, 2u, 3u}) {
    messages[i].board = 7;
    messages[i].msgAttr &= static_cast<std::uint8_t>(~(mattr::unmovedEchomail | mattr::netmail | mattr::unmovedNetmail));
  }
  return messages;
}

TEST_F(MoveCommand, MovesEveryHeaderOfTheBoardAndIndexesAfterwards) {
  // The second form names the areas with /R and -T in lower or mixed case, and both forms must
  // give the same result.
  for (std::vector<std::string> args : {std::vector<std::string>{"MOVE", "/S5", "/D7"}, {"move", "/rfrom.here", "-TTO.THERE"}}) {
    writeHudsonBase(system.baseDir(), sampleBase());
    // The log is removed first, so it starts with MOVE's own lines.
    removeFile(system.logPath());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0);
    // The MOVE progress lists the numbers 4, 8 and 9 of the moved headers; the INDEX progress that
    // follows lists all four.
    EXPECT_EQ(run.out, "\n  Moving board 5 to board 7 ... [    4]\b\b\b\b\b\b\b[    8]\b\b\b\b\b\b\b[    9]\b\b\b\b\b\b\b\n\n"
                       "   Total moved: 3\n"
                       "\n  Index: Recreating message index files ... "
                       "[    4]\b\b\b\b\b\b\b[    5]\b\b\b\b\b\b\b[    8]\b\b\b\b\b\b\b[    9]\b\b\b\b\b\b\b"
                       "\n\n  Index: 4 messages indexed\n\n");
    expectBase(movedToSeven());
    std::string log = system.dir.readFile("config/orvex.log");
    // Only the MOVE part of the log is compared, up to the line where INDEX begins.
    EXPECT_EQ(log.substr(0, log.find("\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; INDEX")),
              "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; MOVE  [1.21]\n"
              ": ORVE 12 Dec 16:00:00 Moving board 5 to board 7  \n"
              ": ORVE 12 Dec 16:00:00 Total moved: 3\n"
              "+ ORVE 12 Dec 16:00:00 end\n");
  }
}

TEST_F(MoveCommand, NothingToMoveRunsNoIndex) {
  // A stale counter shows that INDEX did not run.
  MessageBaseInfo info = readBaseInfo(system.baseDir());
  info.activeMsgs[0] = 99;
  writeBaseInfo(system.baseDir(), info);
  std::string before = base("MSGINFO.BBS");
  // Board 9 holds no headers, and an area on board 0 is accepted as a source but moves nothing.
  // Neither request should touch MSGINFO.BBS.
  for (std::vector<std::string> args : {std::vector<std::string>{"MOVE", "/S9", "/D7"}, {"MOVE", "/RPASS.ON", "/D7"}}) {
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find(" ... \n\n   Total moved: 0\n"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Index"), std::string::npos);
    EXPECT_EQ(base("MSGINFO.BBS"), before);
  }
}

TEST_F(MoveCommand, RefusesWhatCannotBeMoved) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  // With /RFROM.HERE and /S3 both given, the source resolves to board 5. An area on board 0 is not
  // found as a destination, and /SX counts as no source at all.
  for (const Case& c : std::vector<Case>{
           {{"/S5", "/D5"}, "Source (5) and Destination (5) boards are the same!"},
           {{"/RFROM.HERE", "/S3", "/D5"}, "Source (5) and Destination (5) boards are the same!"},
           {{"/RFROM.HERE", "/TBAR"}, "Area specified (BAR) not found"},
           {{"/RFOO", "/TTO.THERE"}, "Area specified (FOO) not found"},
           {{"/S5", "/TPASS.ON"}, "Area specified (PASS.ON) not found"},
           {{"/S5"}, "Destination board/message area not specified"},
           {{"/D5", "/SX"}, "Source board/message area not specified"},
           {{"/S5", "/D300"}, "Destination board 300 is not a board of the message base (1 to 200)"},
       }) {
    std::vector<std::string> args{"MOVE"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 243) << c.message;
    EXPECT_EQ(run.out, "\n  " + c.message + "\n\n");
  }
  // No refused request may have changed any base file.
  expectBase(sampleBase());
}

TEST_F(MoveCommand, HelpForNoOrUnknownSwitches) {
  // A bare MOVE and "D7" without a switch character get the help with status 243; only /? returns
  // 0.
  for (std::vector<std::string> args : {std::vector<std::string>{"MOVE"}, {"MOVE", "/?"}, {"MOVE", "/S5", "D7"}}) {
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, args.back() == "/?" ? 0 : 243) << args.back();
    EXPECT_EQ(run.out.substr(0, 52), "\n\nThe MOVE command takes the following parameters: \n");
  }
  expectBase(sampleBase());
}

}  // namespace
}  // namespace orv

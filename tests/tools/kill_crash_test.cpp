// KILL in copy mode killed at every change it makes to a file, one run per crash point: the
// next INDEX or KILL must find the whole old base or the whole new one, and no message lost.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};

class KillCrash : public ::testing::Test {
 protected:
  KillCrash() {
    SystemBuilder(system).area({.name = "FIDO.CHAT", .board = 1}).write();
    std::vector<BaseMessage> messages;
    const char* dates[] = {"09-01-25", "12-10-25", "10-15-25", "12-11-25", "08-01-25", "12-01-25"};
    for (int i = 0; i < 6; ++i) {
      messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 2), .subject = "Topic " + std::to_string(i),
                          .date = dates[i], .text = std::string(300, static_cast<char>('a' + i)),
                          .msgNum = static_cast<std::uint16_t>(20 + i)});
    }
    writeHudsonBase(system.baseDir(), messages);
    original = snapshotBase(system, baseFiles);
  }

  // Every base file is that of one whole state, and nothing else is left in the directory.
  void expectWholeState(const BaseFiles& now, const BaseFiles& killed) const {
    bool isKilled = pickFile(now, "MSGHDR.BBS") == pickFile(killed, "MSGHDR.BBS");
    const BaseFiles& want = isKilled ? killed : original;
    for (const std::string& name : baseFiles) {
      EXPECT_EQ(pickFile(now, name), pickFile(want, name)) << name << (isKilled ? " of the new base" : " of the old base");
    }
    EXPECT_EQ(filesOutside(system, now), std::vector<std::string>{}) << "work files left behind";
  }

  SampleSystem system;
  BaseFiles original;
};

TEST_F(KillCrash, CopyModeSurvivesAKillAtEveryChange) {
  const std::vector<std::string> args{"KILL", "/D30"};
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  ASSERT_EQ(snapshotBase(system, baseFiles), original);  // the fixture's index is INDEX's
  ASSERT_EQ(system.orvtools(args).status, 0);
  BaseFiles killed = snapshotBase(system, baseFiles);
  ASSERT_NE(killed["MSGHDR.BBS"], original["MSGHDR.BBS"]);
  // INDEX leaves the new base as KILL wrote it.
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  ASSERT_EQ(snapshotBase(system, baseFiles), killed);

  long crashPoint = 1;
  for (bool wasKilled = true; wasKilled && !HasFailure(); ++crashPoint) {
    SCOPED_TRACE("killed at change " + std::to_string(crashPoint));
    for (bool thenIndex : {true, false}) {
      SCOPED_TRACE(thenIndex ? "then INDEX" : "then KILL");
      restoreBase(system, original);
      wasKilled = runOrvtoolsKilledAt(system, crashPoint, args);
      if (!wasKilled) break;
      if (thenIndex) {
        ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
        expectWholeState(snapshotBase(system, baseFiles), killed);
      } else {
        ASSERT_EQ(system.orvtools(args).status, 0);
        BaseFiles now = snapshotBase(system, baseFiles);
        expectSameFiles(now, killed);
        EXPECT_EQ(filesOutside(system, now), std::vector<std::string>{});
      }
    }
  }
  EXPECT_GT(crashPoint, 10);  // the run was really cut at many points
}

}  // namespace
}  // namespace orv

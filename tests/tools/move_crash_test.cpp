// MOVE killed at every change it makes to a file, one run per crash point: after the next
// INDEX the base holds the board wholly moved or not moved at all, never part of it.
#include <gtest/gtest.h>

#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

TEST(MoveCrash, ABoardIsMovedWhollyOrNotAtAll) {
  SampleSystem system;
  SystemBuilder(system).area({.name = "ONE.AREA", .board = 1}).area({.name = "TWO.AREA", .board = 2}).write();
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 12; ++i) {
    messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 3),
                        .text = std::string(50 + 40 * static_cast<std::size_t>(i), static_cast<char>('a' + i))});
  }
  writeHudsonBase(system.baseDir(), messages);
  const std::vector<std::string> names = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
  BaseFiles original = snapshotBase(system, names);
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  BaseFiles indexedOriginal = snapshotBase(system, names);
  restoreBase(system, original);
  ASSERT_EQ(system.orvtools({"MOVE", "/S1", "/D2"}).status, 0);
  BaseFiles moved = snapshotBase(system, names);
  ASSERT_NE(moved["MSGHDR.BBS"], original["MSGHDR.BBS"]);

  long crashPoint = 1;
  for (bool killed = true; killed && !::testing::Test::HasFailure(); ++crashPoint) {
    SCOPED_TRACE("killed at change " + std::to_string(crashPoint));
    restoreBase(system, original);
    killed = runOrvtoolsKilledAt(system, crashPoint, {"MOVE", "/S1", "/D2"});
    if (!killed) break;
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
    BaseFiles now = snapshotBase(system, names);
    EXPECT_TRUE(now == indexedOriginal || now == moved) << "a board partly moved";
  }
  EXPECT_GT(crashPoint, 5);  // the run was really cut at several points
}

}  // namespace
}  // namespace orv

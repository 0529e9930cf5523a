// SORT killed at every change it makes to a file, one run per crash point: the next INDEX or
// SORT must find either the whole old base or the whole sorted one, never a mix, and no
// header may be lost.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/base_snapshots.h"
#include "support/sample_system.h"

namespace orv {
namespace {

namespace attr = messageAttr;

using Files = BaseFiles;

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS",   "MSGIDX.BBS",   "MSGTOIDX.BBS", "MSGINFO.BBS",
                                            "USERS.BBS",  "LASTREAD.BBS", "ECHOMAIL.BBS", "MSGHDR.BAK"};

class SortCrash : public ::testing::Test {
 protected:
  SortCrash() {
    // A packed base of eight messages; the last four, above the highest last-read pointer,
    // were tossed out of date order. Replies in two boards for LINK to chain.
    const char* const dates[] = {"06-01-97", "06-02-97", "06-03-97", "06-04-97",
                                 "06-09-97", "06-06-97", "06-08-97", "06-05-97"};
    std::vector<BaseMessage> messages;
    for (int i = 0; i < 8; ++i) {
      messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 2),
                          .subject = std::string(i < 2 ? "" : "Re: ") + (i % 2 ? "Nodelist" : "Modems"),
                          .date = dates[i],
                          .msgAttr = static_cast<std::uint8_t>(i == 3 ? attr::deleted : 0),
                          .text = std::string(100 + 120 * static_cast<std::size_t>(i), static_cast<char>('a' + i)),
                          .prevReply = static_cast<std::uint16_t>(i)});
    }
    writeHudsonBase(system.baseDir(), messages);
    writeUsers(system.baseDir(), {makeUser("Anne", 5), makeUser("Bert", 8)});
    LastReadRecord lastRead;
    lastRead.lastRead[0] = 4;
    lastRead.lastRead[1] = 3;
    writeLastRead(system.baseDir(), {lastRead});
    writeNewMailList(system.baseDir(), "ECHOMAIL.BBS", {5, 6, 7});
    system.dir.writeFile("msgbase/MSGHDR.BAK", "backup of an earlier PACK /B");
    original = snapshot();
  }

  Files snapshot() const { return snapshotBase(system, {std::begin(baseFiles), std::end(baseFiles)}); }
  void restore(const Files& files) const { restoreBase(system, files); }

  void expectNoOtherFiles() const {
    std::vector<std::string> left;
    for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) {
      if (std::find(baseFiles.begin(), baseFiles.end(), entry.name) == baseFiles.end()) left.push_back(entry.name);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "work files left behind";
  }

  // File by file, naming the files that differ rather than printing them.
  static void expectFiles(const Files& now, const Files& want, const char* state) {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : now) names.push_back(name);
    for (const auto& [name, bytes] : want) {
      if (!now.contains(name)) names.push_back(name);
    }
    for (const std::string& name : names) {
      auto a = now.find(name), b = want.find(name);
      bool same = a != now.end() && b != want.end() && a->second == b->second;
      EXPECT_TRUE(same) << name << (a == now.end() ? " is missing" : b == want.end() ? " is left over" : " differs")
                        << " from " << state;
    }
  }

  void killAtEveryChange(const std::vector<std::string>& sortArgs) {
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
    Files indexedOriginal = snapshot();
    restore(original);
    ASSERT_EQ(system.orvtools(sortArgs).status, 0);
    Files sorted = snapshot();
    ASSERT_NE(sorted["MSGHDR.BBS"], original["MSGHDR.BBS"]);
    ASSERT_FALSE(sorted.contains("ECHOMAIL.BBS"));

    long crashPoint = 1;
    for (bool killed = true; killed && !HasFailure(); ++crashPoint) {
      SCOPED_TRACE("killed at change " + std::to_string(crashPoint));
      for (bool thenIndex : {true, false}) {
        SCOPED_TRACE(thenIndex ? "then INDEX" : "then SORT");
        restore(original);
        killed = runOrvtoolsKilledAt(system, crashPoint, sortArgs);
        if (!killed) break;
        if (thenIndex) {
          ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
          bool isOld = snapshot()["MSGHDR.BBS"] == indexedOriginal["MSGHDR.BBS"];
          // The sorted base may have been cut off in its follow-up LINK, which rewrites the
          // headers in place: running it again completes them.
          if (!isOld) {
            ASSERT_EQ(system.orvtools({"LINK"}).status, 0);
          }
          expectFiles(snapshot(), isOld ? indexedOriginal : sorted, isOld ? "the old base" : "the sorted base");
        } else {
          ASSERT_EQ(system.orvtools(sortArgs).status, 0);
          expectFiles(snapshot(), sorted, "the sorted base");
        }
        expectNoOtherFiles();
      }
    }
    EXPECT_GT(crashPoint, 20);  // the run was really cut at many points
  }

  SampleSystem system;
  Files original;
};

TEST_F(SortCrash, FullSortSurvivesAKillAtEveryChange) { killAtEveryChange({"SORT"}); }

TEST_F(SortCrash, QuickSortSurvivesAKillAtEveryChange) { killAtEveryChange({"SORT", "/Q"}); }

}  // namespace
}  // namespace orv

// PACK killed at every change it makes to a file, one run per crash point: the next INDEX or
// PACK must find either the whole old base or the whole new one, never a mix, and no message
// may be lost.
#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {
namespace {

namespace attr = messageAttr;

using Files = BaseFiles;

const char* const baseFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS",
                                 "USERS.BBS",  "LASTREAD.BBS", "MSGHDR.BAK", "MSGTXT.BAK"};

class PackCrash : public ::testing::Test {
 protected:
  PackCrash() {
    std::vector<BaseMessage> messages;
    for (int i = 0; i < 7; ++i) {
      messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 2), .from = "Writer " + std::to_string(i),
                          .subject = "Topic " + std::to_string(i),
                          .msgAttr = static_cast<std::uint8_t>(i == 1 || i == 4 ? attr::deleted : 0),
                          .text = std::string(100 + 150 * static_cast<std::size_t>(i), static_cast<char>('a' + i)),
                          .msgNum = static_cast<std::uint16_t>(10 + 3 * i)});
    }
    writeHudsonBase(system.baseDir(), messages);
    // Text out of header order, as after SORT.
    auto headers = readHeaders(system.baseDir());
    std::swap(headers[0], headers[5]);
    writeHeaders(system.baseDir(), headers);
    writeUsers(system.baseDir(), {makeUser("Anne", 25), makeUser("Bert", 13), makeUser("Carl", 28)});
    LastReadRecord lastRead;
    lastRead.lastRead[0] = 22;
    lastRead.lastRead[1] = 16;
    writeLastRead(system.baseDir(), {lastRead});
    // Backups of an earlier PACK /B.
    system.dir.writeFile("msgbase/MSGHDR.BAK", std::string(187, '\x01'));
    system.dir.writeFile("msgbase/MSGTXT.BAK", std::string(256, '\x02'));
    original = snapshot();
  }

  Files snapshot() const { return snapshotBase(system, {std::begin(baseFiles), std::end(baseFiles)}); }
  void restore(const Files& files) const { restoreBase(system, files); }
  bool runKilledAt(long changes, const std::vector<std::string>& args) const {
    return runOrvtoolsKilledAt(system, changes, args);
  }
  static std::string pick(const Files& files, const char* name) { return pickFile(files, name); }

  // The files of the base, index files included, match one whole state: before the pack
  // (`indexedOriginal`, the old base as INDEX leaves it) or after it.
  void expectWholeState(const Files& now, const Files& indexedOriginal, const Files& packed, bool keepBackups) const {
    bool isPacked = pick(now, "MSGHDR.BBS") == pick(packed, "MSGHDR.BBS");
    const Files& want = isPacked ? packed : indexedOriginal;
    for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "USERS.BBS", "LASTREAD.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS",
                             "MSGINFO.BBS"}) {
      EXPECT_EQ(pick(now, name), pick(want, name)) << name << (isPacked ? " of the packed base" : " of the old base");
    }
    if (isPacked && !keepBackups) {
      EXPECT_FALSE(now.contains("MSGHDR.BAK"));
      EXPECT_FALSE(now.contains("MSGTXT.BAK"));
    } else {
      const Files& backups = isPacked ? packed : original;
      EXPECT_EQ(pick(now, "MSGHDR.BAK"), pick(backups, "MSGHDR.BAK"));
      EXPECT_EQ(pick(now, "MSGTXT.BAK"), pick(backups, "MSGTXT.BAK"));
    }
    std::vector<std::string> left;
    for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) {
      if (!now.contains(entry.name) && entry.name != "ECHOMAIL.BBS") left.push_back(entry.name);
    }
    EXPECT_EQ(left, std::vector<std::string>{}) << "work files left behind";
  }

  // Each crash point is tried twice: once followed by INDEX, once by another PACK.
  void killAtEveryChange(bool keepBackups) {
    std::vector<std::string> args{"PACK"};
    if (keepBackups) args.push_back("/B");
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
    Files indexedOriginal = snapshot();
    restore(original);
    ASSERT_EQ(system.orvtools(args).status, 0);
    Files packed = snapshot();
    ASSERT_NE(packed["MSGHDR.BBS"], original["MSGHDR.BBS"]);

    long crashPoint = 1;
    for (bool killed = true; killed && !HasFailure(); ++crashPoint) {
      SCOPED_TRACE("killed at change " + std::to_string(crashPoint));
      for (bool thenIndex : {true, false}) {
        SCOPED_TRACE(thenIndex ? "then INDEX" : "then PACK");
        restore(original);
        killed = runKilledAt(crashPoint, args);
        if (!killed) break;
        if (thenIndex) {
          bool swapUnderway = isRegularFile(system.baseDir() + "/MSGSWAP.$$$");
          RunResult index = system.orvtools({"INDEX"});
          ASSERT_EQ(index.status, 0);
          expectWholeState(snapshot(), indexedOriginal, packed, keepBackups);
          // A base that INDEX found half swapped in is finished, and the sysop is told so.
          bool swapFinished = index.out.find("   Finished installing the base of an interrupted ") !=
                              std::string::npos;
          EXPECT_EQ(swapFinished, swapUnderway) << index.out;
        } else {
          ASSERT_EQ(system.orvtools(args).status, 0);
          Files now = snapshot();
          for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "USERS.BBS", "LASTREAD.BBS", "MSGIDX.BBS",
                                   "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
            EXPECT_EQ(pick(now, name), pick(packed, name)) << name;
          }
        }
      }
    }
    EXPECT_GT(crashPoint, 20);  // the run was really cut at many points
  }

  SampleSystem system;
  Files original;
};

TEST_F(PackCrash, CopyModeSurvivesAKillAtEveryChange) { killAtEveryChange(false); }

TEST_F(PackCrash, CopyModeWithBackupsSurvivesAKillAtEveryChange) { killAtEveryChange(true); }

}  // namespace
}  // namespace orv

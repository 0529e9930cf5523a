// PACK killed at every change it makes to a file, one run per crash point: the next INDEX or
// PACK must find either the whole old base or the whole new one, never a mix, and no message
// may be lost.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "foundation/bytes.h"
#include "foundation/startup.h"
#include "msgbase/message_base.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {
namespace {

namespace attr = messageAttr;

using Files = BaseFiles;

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS",   "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS",
                                            "USERS.BBS",  "LASTREAD.BBS", "MSGHDR.BAK", "MSGTXT.BAK"};
// The files a PACK replaces, index files included.
const char* const replacedFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS", "USERS.BBS", "LASTREAD.BBS", "MSGIDX.BBS",
                                     "MSGTOIDX.BBS", "MSGINFO.BBS"};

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
    for (const char* name : replacedFiles) {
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
          for (const char* name : replacedFiles) {
            EXPECT_EQ(pick(now, name), pick(packed, name)) << name;
          }
        }
      }
    }
    EXPECT_GT(crashPoint, 20);  // the run was really cut at many points
  }

  // The base as INDEX leaves the original, and as PACK leaves it with these arguments.
  std::pair<Files, Files> referenceStates(const std::vector<std::string>& args) {
    EXPECT_EQ(system.orvtools({"INDEX"}).status, 0);
    Files indexedOriginal = snapshot();
    restore(original);
    EXPECT_EQ(system.orvtools(args).status, 0);
    Files packed = snapshot();
    restore(original);
    return {indexedOriginal, packed};
  }


  // Runs the command killed at the first change that finds its marker written and nothing
  // live written yet (the marker ends with END).
  void stopWithTheMarkerReady(const std::vector<std::string>& args) {
    for (long crashPoint = 1; crashPoint < 200; ++crashPoint) {
      restore(original);
      ASSERT_TRUE(runKilledAt(crashPoint, args));
      std::string marker = system.dir.exists("msgbase/MSGSWAP.$$$") ? system.dir.readFile("msgbase/MSGSWAP.$$$") : "";
      if (marker.ends_with("END\n")) return;
    }
    FAIL() << "no crash point left the marker ready";
  }

  SampleSystem system;
  Files original;
};

TEST_F(PackCrash, CopyModeSurvivesAKillAtEveryChange) { killAtEveryChange(false); }

TEST_F(PackCrash, CopyModeWithBackupsSurvivesAKillAtEveryChange) { killAtEveryChange(true); }

// INDEX killed at every change: each index file is whole, old or new, and the next INDEX ends
// with the new ones and nothing left behind.
TEST_F(PackCrash, IndexSurvivesAKillAtEveryChange) {
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  Files indexed = snapshot();
  restore(original);
  ASSERT_NE(indexed["MSGIDX.BBS"], original["MSGIDX.BBS"]);
  bool killed = true;
  for (long crashPoint = 1; killed && !HasFailure(); ++crashPoint) {
    SCOPED_TRACE("killed at change " + std::to_string(crashPoint));
    restore(original);
    killed = runKilledAt(crashPoint, {"INDEX"});
    Files now = snapshot();
    for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
      EXPECT_TRUE(pick(now, name) == pick(original, name) || pick(now, name) == pick(indexed, name)) << name;
    }
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
    EXPECT_EQ(snapshot(), indexed);
    EXPECT_EQ(findFiles(system.baseDir() + "/*").size(), indexed.size()) << "work files left behind";
  }
}

// A rename that fails inside the swap (before, at or after the marker) ends the run; the next
// INDEX or PACK finds the whole old base or the whole new one.
TEST_F(PackCrash, AFailedRenameInsideTheSwapLeavesAWholeBase) {
  std::vector<std::string> args{"PACK", "/B"};
  auto [indexedOriginal, packed] = referenceStates(args);
  bool struck = true;
  for (long renamesBefore = 0; struck && !HasFailure(); ++renamesBefore) {
    for (bool thenIndex : {true, false}) {
      SCOPED_TRACE("rename " + std::to_string(renamesBefore + 1) + (thenIndex ? " failed, then INDEX" : " failed, then PACK"));
      restore(original);
      injectFault(InjectedFault::renameFails, 1, renamesBefore);
      int status = system.orvtools(args).status;
      injectFault(InjectedFault::renameFails, 0);
      struck = status != 0;
      if (!struck) break;
      EXPECT_EQ(status, 249);
      ASSERT_EQ(system.orvtools(thenIndex ? std::vector<std::string>{"INDEX"} : args).status, 0);
      if (thenIndex) {
        expectWholeState(snapshot(), indexedOriginal, packed, true);
        continue;
      }
      Files now = snapshot();  // the backups are those of the second PACK
      for (const char* name : replacedFiles) {
        EXPECT_EQ(pick(now, name), pick(packed, name)) << name;
      }
    }
  }
}

// NFS, SMB and FUSE have no no-replace rename, and some have no hard links either.
TEST_F(PackCrash, PacksWhereTheFileSystemLacksNoReplaceRenames) {
  std::vector<std::string> args{"PACK", "/B"};
  Files packed = referenceStates(args).second;
  for (bool linksToo : {false, true}) {
    SCOPED_TRACE(linksToo ? "no hard links either" : "hard links work");
    restore(original);
    injectFault(InjectedFault::noReplaceUnsupported, -1);
    if (linksToo) injectFault(InjectedFault::hardLinksUnsupported, -1);
    int status = system.orvtools(args).status;
    injectFault(InjectedFault::noReplaceUnsupported, 0);
    injectFault(InjectedFault::hardLinksUnsupported, 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(snapshot(), packed);
  }
}

// A commit stopped before it wrote anything live must not be finished over messages posted to
// the old base since.
TEST_F(PackCrash, AStaleSwapIsDroppedAndThePostedMessageKept) {
  // A backup name taken by a directory stops PACK before anything changes.
  removeFile(system.dir.file("msgbase/MSGHDR.BAK"));
  system.dir.makeDirectory("msgbase/MSGHDR.BAK");
  EXPECT_EQ(system.orvtools({"PACK", "/B"}).status, 249);
  EXPECT_FALSE(system.dir.exists("msgbase/MSGSWAP.$$$"));
  rmdir(system.dir.file("msgbase/MSGHDR.BAK").c_str());
  restore(original);
  EXPECT_EQ(snapshot(), original);

  stopWithTheMarkerReady({"PACK", "/B"});
  setFieldText(config().messageBasePath, system.baseDir());
  {
    MessageBase base = openMessageBase();
    MessageHeader fields;
    fields.board = 2;
    fields.whoTo.setText("All");
    fields.subject.setText("Posted after the failed pack");
    appendMessage(base, "Still here\r", fields);
  }
  Files posted = snapshot();

  RunResult index = system.orvtools({"INDEX"});
  EXPECT_EQ(index.status, 0);
  const char* dropped =
      "Dropped the unfinished swap of an interrupted PACK: MSGHDR.BBS changed since; the base is kept as it is";
  EXPECT_NE(index.out.find(std::string("   ") + dropped + "\n"), std::string::npos) << index.out;
  EXPECT_NE(system.dir.readFile("config/orvex.log").find(dropped), std::string::npos);
  Files now = snapshot();
  for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "USERS.BBS", "LASTREAD.BBS", "MSGHDR.BAK", "MSGTXT.BAK"}) {
    EXPECT_EQ(pick(now, name), pick(posted, name)) << name;
  }
  EXPECT_EQ(readHeaders(system.baseDir()).back().subject.text(), "Posted after the failed pack");
  EXPECT_EQ(findFiles(system.baseDir() + "/*").size(), now.size()) << "work files left behind";
}

// A marker whose work files are not what it names is dropped with them.
TEST_F(PackCrash, ASwapWhoseWorkFilesChangedIsDropped) {
  auto [indexedOriginal, packed] = referenceStates({"PACK"});
  stopWithTheMarkerReady({"PACK"});
  system.dir.writeFile("msgbase/MSGTXT.$$$", system.dir.readFile("msgbase/MSGTXT.$$$") + "x");
  RunResult index = system.orvtools({"INDEX"});
  EXPECT_EQ(index.status, 0);
  EXPECT_NE(index.out.find("   Dropped the unfinished swap of an interrupted PACK: MSGTXT.$$$ changed since; the base "
                           "is kept as it is\n"),
            std::string::npos)
      << index.out;
  expectWholeState(snapshot(), indexedOriginal, packed, false);
  EXPECT_EQ(pick(snapshot(), "MSGHDR.BBS"), pick(original, "MSGHDR.BBS"));
}

// Every file PACK rewrites stays the same file: its device and inode, the sysop's permission
// bits and, as root, the owner and group.
TEST_F(PackCrash, RewrittenFilesKeepTheirIdentityModesAndOwners) {
  const auto& replaced = replacedFiles;
  bool root = geteuid() == 0;
  std::vector<struct stat> before(std::size(replaced));
  for (std::size_t i = 0; i < std::size(replaced); ++i) {
    std::string path = system.dir.file(std::string("msgbase/") + replaced[i]);
    ASSERT_EQ(stat(path.c_str(), &before[i]), 0);
    ASSERT_EQ(chmod(path.c_str(), static_cast<mode_t>(0600 + 010 * (i % 7))), 0);
    if (root) {
      ASSERT_EQ(chown(path.c_str(), static_cast<uid_t>(1000 + i), static_cast<gid_t>(2000 + i)), 0);
    }
  }
  ASSERT_EQ(system.orvtools({"PACK"}).status, 0);
  ASSERT_NE(snapshot(), original);
  for (std::size_t i = 0; i < std::size(replaced); ++i) {
    struct stat info {};
    ASSERT_EQ(stat(system.dir.file(std::string("msgbase/") + replaced[i]).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600 + 010 * (i % 7)) << replaced[i];
    EXPECT_EQ(info.st_dev, before[i].st_dev) << replaced[i];
    EXPECT_EQ(info.st_ino, before[i].st_ino) << replaced[i];
    if (root) {
      EXPECT_EQ(info.st_uid, 1000 + i) << replaced[i];
      EXPECT_EQ(info.st_gid, 2000 + i) << replaced[i];
    }
  }
}

}  // namespace
}  // namespace orv

// PACK on a disk that is nearly full: a small tmpfs holds the base, and a filler file takes all
// but a given amount of its room. In copy mode and in overwrite mode alike PACK either packs or
// refuses before its first change; the base is always the whole old one or the whole packed
// one, and INDEX, run on the same full disk, finds nothing to put right.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "foundation/bytes.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {
namespace {

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};

std::uint64_t freeBytes(const std::string& directory) {
  struct statvfs info {};
  return statvfs(directory.c_str(), &info) == 0 ? std::uint64_t{info.f_bavail} * info.f_frsize : 0;
}

class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    system.dir.makeDirectory("small");
    mountPoint = system.dir.file("small");
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) {
      GTEST_SKIP() << "no tmpfs could be mounted here (" << std::strerror(errno) << "); the full-disk test needs root";
    }
    mounted = true;
    std::vector<BaseMessage> messages;
    for (int i = 0; i < 300; ++i) {
      messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 2),
                          .msgAttr = static_cast<std::uint8_t>(i % 2 == 0 ? messageAttr::deleted : 0),
                          .text = std::string(600, static_cast<char>('a' + i % 26))});
    }
    // The packed base, made on the ordinary disk.
    writeHudsonBase(system.baseDir(), messages);
    ASSERT_EQ(system.orvtools({"PACK"}).status, 0);
    packed = snapshotBase(system, baseFiles);
    writeHudsonBase(system.baseDir(), messages);
    original = snapshotBase(system, baseFiles);
    setFieldText(system.config.messageBasePath, mountPoint);
    system.writeConfig();
  }

  void TearDown() override {
    if (mounted) umount2(mountPoint.c_str(), MNT_DETACH);
  }

  // The base in the tmpfs, and a filler that leaves `left` bytes free.
  void fillLeaving(std::uint64_t left) const {
    unlink((mountPoint + "/FILLER").c_str());
    for (const auto& [name, bytes] : original) system.dir.writeFile("small/" + name, bytes);
    std::uint64_t free = freeBytes(mountPoint);
    ASSERT_GT(free, left);
    int fd = open((mountPoint + "/FILLER").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(posix_fallocate(fd, 0, static_cast<off_t>(free - left)), 0);
    close(fd);
  }

  BaseFiles now() const {
    BaseFiles files;
    for (const std::string& name : baseFiles) files[name] = system.dir.readFile("small/" + name);
    return files;
  }

  SampleSystem system;
  std::string mountPoint;
  bool mounted = false;
  BaseFiles original, packed;
};

TEST_F(FullDisk, PackPacksOrRefusesBeforeAnyChange) {
  std::uint64_t baseBytes = 0;
  for (const auto& [name, bytes] : original) baseBytes += bytes.size();
  struct Case {
    std::uint64_t left;
    bool packs;
  };
  // Room for a copy (with /B not for the backups as well); no room for a copy but enough for
  // overwrite mode; almost none.
  for (Case c : {Case{baseBytes + 8192, true}, Case{40960, true}, Case{8192, false}}) {
    for (bool keepBackups : {false, true}) {
      SCOPED_TRACE(std::to_string(c.left) + " bytes left" + (keepBackups ? ", /B" : ""));
      fillLeaving(c.left);
      std::vector<std::string> args{"PACK"};
      if (keepBackups) args.push_back("/B");
      RunResult run = system.orvtools(args);
      bool isPacked = now().at("MSGHDR.BBS") == packed.at("MSGHDR.BBS");
      if (run.status == 0) {
        EXPECT_TRUE(isPacked);
      } else {
        EXPECT_TRUE(run.status == 254 || run.status == 249) << run.status << run.out;
        EXPECT_FALSE(isPacked);
      }
      if (!keepBackups) {
        EXPECT_EQ(run.status == 0, c.packs) << run.out;
      }
      expectSameFiles(now(), isPacked ? packed : original);
      RunResult index = system.orvtools({"INDEX"});
      EXPECT_EQ(index.status, 0) << index.out;
      expectSameFiles(now(), isPacked ? packed : original);
      for (const char* work : {"MSGHDR.$$$", "MSGTXT.$$$", "MSGIDX.$$$", "MSGSWAP.$$$", "MSGSWAP.TMP", "MSGTXT.SPL"}) {
        EXPECT_FALSE(system.dir.exists(std::string("small/") + work)) << work;
      }
      for (const char* backup : {"MSGHDR.BAK", "MSGTXT.BAK", "MSGHDR.B$$", "MSGTXT.B$$"}) {
        unlink((mountPoint + "/" + backup).c_str());
      }
    }
  }
}

}  // namespace
}  // namespace orv

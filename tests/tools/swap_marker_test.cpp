// Journal markers planted in the base directory, which other programs (and other users) can
// write to: a marker that names anything but the base's own files, names one twice or is cut
// short is dropped as damaged, and nothing outside the base directory is opened, written or
// removed. Each marker is otherwise complete, with real work files, so that recovery would act
// on it if the names were not checked.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {
namespace {

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
const char* const droppedLine = "   Dropped a damaged swap marker; the base is kept as it is\n";

class PlantedMarker : public ::testing::Test {
 protected:
  PlantedMarker() {
    writeHudsonBase(system.baseDir(), {{.board = 1, .text = "One\r"}, {.board = 2, .text = "Two\r"}});
    original = snapshotBase(system, baseFiles);
    system.dir.writeFile("outside.txt", outsideBytes);
  }

  // "<device> <inode> <size>" of a file, and with "<mtime s> <mtime ns>" for a live file.
  std::string workFields(const std::string& relative) const {
    struct stat info {};
    EXPECT_EQ(stat(system.dir.file(relative).c_str(), &info), 0) << relative;
    return std::to_string(info.st_dev) + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_size);
  }
  std::string liveFields(const std::string& relative) const {
    struct stat info {};
    EXPECT_EQ(stat(system.dir.file(relative).c_str(), &info), 0) << relative;
    return workFields(relative) + " " + std::to_string(info.st_mtim.tv_sec) + " " + std::to_string(info.st_mtim.tv_nsec);
  }

  // A work file for MSGIDX.BBS that differs from it, and the marker line that names it.
  std::string indexWorkLine() const {
    system.dir.writeFile("msgbase/MSGIDX.$$$", std::string(6, '\x07'));
    return "FILE MSGIDX.BBS " + workFields("msgbase/MSGIDX.$$$") + " " + liveFields("msgbase/MSGIDX.BBS") + "\n";
  }

  void plant(const std::string& body) const {
    system.dir.writeFile("msgbase/MSGSWAP.$$$", "ORVTOOLS BASE SWAP\nCOMMAND PACK\n" + body);
  }

  // INDEX drops the marker, says so, and leaves the base, the outside file and no work file.
  void expectDropped() const {
    RunResult index = system.orvtools({"INDEX"});
    EXPECT_EQ(index.status, 0);
    EXPECT_NE(index.out.find(droppedLine), std::string::npos) << index.out;
    EXPECT_EQ(system.dir.readFile("outside.txt"), outsideBytes);
    BaseFiles now = snapshotBase(system, baseFiles);
    expectSameFiles(now, original);
    EXPECT_EQ(filesOutside(system, now), std::vector<std::string>{});
  }

  const std::string outsideBytes = "a file of the sysop's, outside the base\n";
  SampleSystem system;
  BaseFiles original;
};

TEST_F(PlantedMarker, ARemovalOutsideTheBaseIsNeverMade) {
  plant(indexWorkLine() + "REMOVE ../outside.txt\nEND\n");
  expectDropped();
}

TEST_F(PlantedMarker, ALiveFileOutsideTheBaseIsNeverWritten) {
  system.dir.writeFile("outside.$$$", "what an attacker wants written there");
  plant("FILE ../outside.txt " + workFields("outside.$$$") + " " + liveFields("outside.txt") + "\nEND\n");
  expectDropped();
  EXPECT_TRUE(system.dir.exists("outside.$$$"));  // not ours to remove
}

TEST_F(PlantedMarker, AFileNamedTwiceOrAnUnknownNameIsDamage) {
  for (const std::string& second :
       {std::string("REMOVE MSGIDX.BBS\n"), std::string("REMOVE ECHOMAIL.BBS\nREMOVE ECHOMAIL.BBS\n"),
        std::string("REMOVE MSGINFO.BAK\n"), std::string("BACKUP MSGHDR.BAK MSGTXT.BBS 1 2 3\n")}) {
    SCOPED_TRACE(second);
    std::string line = indexWorkLine();
    plant(line + second + "END\n");
    expectDropped();
  }
  std::string line = indexWorkLine();
  plant(line + line + "END\n");
  expectDropped();
}

// A marker cut off before its end (a damaged disk, or a copy cut short) is not acted on.
TEST_F(PlantedMarker, AMarkerCutShortBeforeItsEndIsDropped) {
  for (std::size_t cutOff : {1, 4, 40}) {
    SCOPED_TRACE(cutOff);
    std::string whole = indexWorkLine() + "END\n";
    plant(whole.substr(0, whole.size() - cutOff));
    expectDropped();
  }
}

// The same marker, whole, is carried out: the checks above are what stop the others.
TEST_F(PlantedMarker, AWholeMarkerOfBaseFilesIsCarriedOut) {
  plant(indexWorkLine() + "REMOVE ECHOMAIL.BBS\nEND\n");
  system.dir.writeFile("msgbase/ECHOMAIL.BBS", std::string(2, '\0'));
  RunResult index = system.orvtools({"INDEX"});
  EXPECT_NE(index.out.find("   Finished installing the base of an interrupted PACK\n"), std::string::npos) << index.out;
  EXPECT_FALSE(system.dir.exists("msgbase/ECHOMAIL.BBS"));
  EXPECT_FALSE(system.dir.exists("msgbase/MSGIDX.$$$"));
}

}  // namespace
}  // namespace orv

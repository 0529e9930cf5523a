// ORVEX.CF shared by programs that run at the same time: real processes load the record, change
// their own fields, make MSGIDs and write back in every order, and nothing of either is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <set>

#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "support/sample_system.h"

namespace orv {
namespace {

constexpr std::time_t oneSecond = SampleSystem::defaultNow;

// A child process that runs one program's life: load, work, then wait for the word to write back.
class ProgramRun {
 public:
  ProgramRun(const SampleSystem& system, std::function<void()> work) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      int status = 0;
      try {
        setenv("ORVEX", system.configDir().c_str(), 1);
        pinClock(oneSecond);  // every serial of both runs is made in the same second
        prepareEnvironment();
        loadConfig();
        work();
        char go = 0;
        (void)!write(toParent_[1], "L", 1);
        (void)!read(toChild_[0], &go, 1);
        saveConfig();
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    close(toParent_[1]);
    close(toChild_[0]);
  }
  ~ProgramRun() { finish(); }
  // Waits until the run has loaded and worked.
  void waitUntilWorked() {
    char word = 0;
    (void)!read(toParent_[0], &word, 1);
  }
  // Lets it write back and returns its exit status.
  int finish() {
    if (pid_ <= 0) return status_;
    (void)!write(toChild_[1], "S", 1);
    int status = 0;
    waitpid(pid_, &status, 0);
    close(toParent_[0]);
    close(toChild_[1]);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  int toParent_[2]{}, toChild_[2]{};
  pid_t pid_ = -1;
  int status_ = -1;
};

// Appends the MSGID lines made to a file of the test directory.
void makeMsgids(const std::string& path, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += makeMsgidLine({2, 280, 100, 0}) + "\n";
  File file = File::open(path, File::Mode::Append);
  file.writeAll(lines);
}

std::vector<std::string> serialsIn(const TempDir& dir, const std::vector<std::string>& files) {
  std::vector<std::string> serials;
  for (const auto& name : files) {
    for (const auto& line : splitTextLines(dir.readFile(name))) serials.push_back(line.substr(line.rfind(' ') + 1));
  }
  return serials;
}

class ConfigSharing : public ::testing::Test {
 protected:
  void SetUp() override { writeStartingRecord(); }
  void writeStartingRecord() {
    system.config.statsResetTime = 1000;
    system.config.packResetCounter = 9;
    system.config.msgidCounter = 65530;
    system.writeConfig();
  }
  SampleSystem system;
};

// STAT sets the period start, PACK clears its counter: whichever writes back last, both stay.
TEST_F(ConfigSharing, TwoRunsThatOverlapKeepBothChangesInEitherOrder) {
  for (bool statFirst : {true, false}) {
    writeStartingRecord();
    ProgramRun stat(system, [] { config().statsResetTime = 5555; });
    stat.waitUntilWorked();
    ProgramRun pack(system, [] { config().packResetCounter = 0; });
    pack.waitUntilWorked();
    ProgramRun& first = statFirst ? stat : pack;
    ProgramRun& second = statFirst ? pack : stat;
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(second.finish(), 0);
    ConfigRecord written = system.readConfig();
    EXPECT_EQ(written.statsResetTime, 5555u) << statFirst;
    EXPECT_EQ(written.packResetCounter, 0) << statFirst;
    EXPECT_EQ(written.msgidCounter, 65530) << statFirst;
  }
}

// One run alone: a thousand serials in one second, all distinct, and the counter advanced by
// exactly a thousand (the reserved rest is given back at the end).
TEST_F(ConfigSharing, AThousandMsgidsOfOneRunAreDistinctAndCountedExactly) {
  ProgramRun run(system, [this] { makeMsgids(system.dir.file("one.txt"), 1000); });
  run.waitUntilWorked();
  EXPECT_EQ(run.finish(), 0);
  auto serials = serialsIn(system.dir, {"one.txt"});
  ASSERT_EQ(serials.size(), 1000u);
  EXPECT_EQ(std::set<std::string>(serials.begin(), serials.end()).size(), 1000u);
  EXPECT_EQ(system.readConfig().msgidCounter, static_cast<std::uint16_t>(65530 + 1000));
}

// Another run reserved counter values behind ours but could not write the lock file's clock (a
// lock file only root can write): the clock still reads as ours left it, and only the counter on
// disk tells. The end of our run keeps that higher counter rather than giving our rest back, so
// no MSGID is handed out twice.
TEST_F(ConfigSharing, ACounterRaisedBehindTheRunsBackIsKept) {
  ProgramRun run(system, [this] {
    makeMsgids(system.dir.file("one.txt"), 1);  // reserves 65530..65533, uses 65530
    ConfigRecord raised = system.readConfig();
    raised.msgidCounter = static_cast<std::uint16_t>(raised.msgidCounter + 4);  // the other run's block
    system.dir.writeFile("config/ORVEX.CF", encodeConfigRecord(raised));
  });
  run.waitUntilWorked();
  EXPECT_EQ(run.finish(), 0);
  EXPECT_EQ(system.readConfig().msgidCounter, static_cast<std::uint16_t>(65530 + 8));
}

// Two runs make their serials at the same time and in the same second: none repeats, and the
// counter is past every value taken.
TEST_F(ConfigSharing, MsgidsOfTwoOverlappingRunsAreAllDistinct) {
  ProgramRun a(system, [this] { makeMsgids(system.dir.file("a.txt"), 1000); });
  ProgramRun b(system, [this] {
    makeMsgids(system.dir.file("b.txt"), 1000);
    config().statsResetTime = 7777;
  });
  a.waitUntilWorked();
  b.waitUntilWorked();
  EXPECT_EQ(a.finish(), 0);
  EXPECT_EQ(b.finish(), 0);
  auto serials = serialsIn(system.dir, {"a.txt", "b.txt"});
  ASSERT_EQ(serials.size(), 2000u);
  EXPECT_EQ(std::set<std::string>(serials.begin(), serials.end()).size(), 2000u);
  ConfigRecord written = system.readConfig();
  EXPECT_EQ(written.statsResetTime, 7777u);
  // Each run may have left the rest of its last block (at most 1023) to the other.
  auto advance = static_cast<std::uint16_t>(written.msgidCounter - 65530);
  EXPECT_GE(advance, 2000);
  EXPECT_LT(advance, 2000 + 1024);
}

// A run as root (a sysop's manual run) leaves ORVEX.CF and its lock file to the BBS user.
TEST_F(ConfigSharing, ARunAsRootKeepsTheFilesOfTheBbsUser) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  std::string path = system.dir.file("config/ORVEX.CF");
  ASSERT_EQ(chown(path.c_str(), 4321, 4322), 0);
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ProgramRun stat(system, [] { config().statsResetTime = 5555; });
  EXPECT_EQ(stat.finish(), 0);
  EXPECT_EQ(system.readConfig().statsResetTime, 5555u);
  for (const char* name : {"config/ORVEX.CF", "config/ORVEX.CF.LCK"}) {
    struct stat info {};
    ASSERT_EQ(::stat(system.dir.file(name).c_str(), &info), 0) << name;
    EXPECT_EQ(info.st_uid, 4321u) << name;
    EXPECT_EQ(info.st_gid, 4322u) << name;
  }
  struct stat info {};
  ::stat(path.c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

}  // namespace
}  // namespace orv

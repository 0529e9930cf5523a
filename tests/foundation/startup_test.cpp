/*
 * Tests program startup and shutdown. Fatal errors print an error screen, log and end the run
 * through a ProgramExit exception carrying the status. Ctrl-C becomes a break flag, and the
 * configuration directory is found from the ORVEX variable. The fixture resets the global
 * configuration before each test and closes the log after it. Tests call prepareEnvironment before
 * loadConfig, because the directory it settles is where the record is read and saved. Saving is
 * checked to merge only the run's changes into the file on disk, to leave an unchanged file
 * untouched, and to keep the old file when writing fails.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// Runs an action that must end the program; returns its status and the screen output.
template <typename Action>
std::pair<int, std::string> expectExit(Action action) {
  // Capture starts before the action so the whole error screen is collected. Catching ProgramExit
  // stands for the program ending with that status.
  ConsoleCapture capture;
  try {
    action();
  } catch (const ProgramExit& exit) {
    return {exit.status, capture.out()};
  }
  // Reaching here means the action returned normally; -1 marks that no status was given.
  ADD_FAILURE() << "the program went on";
  return {-1, capture.out()};
}

std::string errorScreen(const std::string& message, const std::string& detail) {
  // Two blank lines, the message after the ERROR banner, then the detail indented under it.
  return "\n\n   *** ERROR ***    " + message + "\n                    " + detail + "\n";
}

// Sets ORVEX (or unsets it for nullptr) for one test and puts the old value back.
class OrvexVariable {
 public:
  explicit OrvexVariable(const char* value) {
    // Only an existing value is saved, so the destructor unsets the variable when there was none
    // before.
    if (auto old = getEnv("ORVEX")) saved_ = *old;
    if (value) setenv("ORVEX", value, 1); else unsetenv("ORVEX");
  }
  ~OrvexVariable() {
    if (saved_) setenv("ORVEX", saved_->c_str(), 1); else unsetenv("ORVEX");
  }

 private:
  std::optional<std::string> saved_;
};

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override { config() = ConfigRecord{}; }
  void TearDown() override { closeLog(); }
  void writeConfig(const ConfigRecord& record, std::size_t length = ConfigRecord::size) {
    auto bytes = encodeConfigRecord(record);
    // A shorter length cuts the record off. A longer one pads it with 0x77 bytes, which loading
    // must not read as record fields.
    bytes.resize(length, 0x77);
    dir.writeFile("cfg/ORVEX.CF", bytes);
  }
  TempDir dir;
};

// Each code's integer value is the exit status, and fatalError prints that code's message with the
// given detail.
TEST(ErrorCodes, PairCodesWithTheirMessages) {
  struct Case {
    ErrorCode code;
    int status;
    const char* message;
  } cases[] = {
      {ErrorCode::commandLine, 243, "Command line parameter error ->"},
      {ErrorCode::configNotFound, 244, "Configuration file not found ->"},
      {ErrorCode::areasNotFound, 245, "Areas file not found ->"},
      {ErrorCode::nodesNotFound, 246, "Nodes file not found ->"},
      {ErrorCode::openFailed, 247, "Error opening this file ->"},
      {ErrorCode::readFailed, 248, "Error reading this file ->"},
      {ErrorCode::writeFailed, 249, "Error writing this file ->"},
      {ErrorCode::lockFailed, 242, "Error locking this file ->"},
      {ErrorCode::configError, 250, "Error in configuration file ->"},
      {ErrorCode::fileNotFound, 252, "File not found ->"},
      {ErrorCode::noMemory, 253, "Memory allocation error"},
      {ErrorCode::unknown, 255, "Unknown error"},
      {ErrorCode::diskSpace, 254, "Insufficient disk space"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(static_cast<int>(c.code), c.status);
    EXPECT_STREQ(errorMessage(c.code), c.message);
    auto [status, screen] = expectExit([&] { fatalError(c.code, "DETAIL"); });
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(screen, errorScreen(c.message, "DETAIL"));
  }
}

TEST_F(StartupTest, FatalErrorLogsBothLinesAndClosesTheLog) {
  setFieldText(config().logFileName, dir.file("orvex.log"));
  config().logFormat = 3;
  // The pinned time makes the log timestamps fixed for the comparison below.
  pinClock(692387016);
  {
    // Output from opening the log is captured here so it stays out of the screen checked later.
    ConsoleCapture quiet;
    openLog("ORVTOOLS; PACK");
  }
  auto [status, screen] = expectExit([] { fatalError(ErrorCode::lockFailed, "MSGINFO.BBS"); });
  pinClock(std::nullopt);
  EXPECT_EQ(status, 242);
  EXPECT_EQ(screen, errorScreen("Error locking this file ->", "MSGINFO.BBS"));
  // fatalError closes the log before ending the run, which is why the end line is present.
  EXPECT_FALSE(logIsOpen());
  // Format 3 marks begin and end lines with '+' and the two error lines with ':'. Each line
  // carries the ORVE tag and time, and the begin line ends with the version.
  EXPECT_EQ(dir.readFile("orvex.log"),
            "\n+ ORVE 10 Dec 17:43:36 begin, ORVTOOLS; PACK  [1.21]\n"
            ": ORVE 10 Dec 17:43:36 *** ERROR ***    Error locking this file ->\n"
            ": ORVE 10 Dec 17:43:36                  MSGINFO.BBS\n"
            "+ ORVE 10 Dec 17:43:36 end\n");
}

TEST_F(StartupTest, PreparedEnvironmentTurnsCtrlCIntoTheBreakFlag) {
  prepareEnvironment();
  // Cleared first so a flag left from an earlier test cannot pass the check.
  clearBreak();
  raise(SIGINT);
  EXPECT_TRUE(breakRequested());
  clearBreak();
  EXPECT_FALSE(breakRequested());
}

TEST_F(StartupTest, ConfigurationDirectoryComesFromOrvex) {
  // The directory is made as Cfg, so the CFG case shows the lookup ignores letter case. The result
  // keeps the case written in the variable and gains one trailing slash.
  dir.makeDirectory("Cfg");
  struct Case {
    std::string value;
    std::string directory;
  } cases[] = {
      {dir.file("Cfg"), dir.file("Cfg/")},
      {dir.file("Cfg/"), dir.file("Cfg/")},
      {dir.file("CFG"), dir.file("CFG/")},  // found whatever its case
      {dir.file("nowhere"), ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    OrvexVariable orvex(c.value.c_str());
    prepareEnvironment();
    EXPECT_EQ(configDirectory(), c.directory) << c.value;
  }
  // With ORVEX unset, the directory is empty and file paths are bare names, resolved against the
  // current directory.
  OrvexVariable unset(nullptr);
  prepareEnvironment();
  EXPECT_EQ(configDirectory(), "");
  EXPECT_EQ(configFilePath("ORVEX.CF"), "ORVEX.CF");
}

TEST_F(StartupTest, ADirectoryThatDoesNotExistMeansTheCurrentOne) {
  ConfigRecord record = freshConfigRecord(false);
  setFieldText(record.sysopName, "Here");
  writeConfig(record);
  // The current directory is cfg while this object lives, so the bare ORVEX.CF is found there.
  WorkingDirectory here(dir.file("cfg"));
  OrvexVariable orvex(dir.file("nowhere").c_str());
  prepareEnvironment();
  loadConfig();
  EXPECT_EQ(fieldText(config().sysopName), "Here");
  // From another directory the bare name is not found. The error detail names both the path tried
  // and the ORVEX value that does not exist.
  WorkingDirectory elsewhere(dir.path());
  auto [status, screen] = expectExit([] { loadConfig(); });
  EXPECT_EQ(status, 244);
  EXPECT_EQ(screen, errorScreen("Configuration file not found ->",
                                dir.path() + "/ORVEX.CF (ORVEX names " + dir.file("nowhere") + ", which does not exist)"));
}

TEST_F(StartupTest, LoadReadsTheRecordAndTrimsPathsAndName) {
  ConfigRecord record = freshConfigRecord(true);
  setFieldText(record.netmailPath, "  /fd/mail \t");
  setFieldText(record.inboundPath, " /fd/in");
  setFieldText(record.outboundPath, "/fd/out ");
  setFieldText(record.messageBasePath, "\t/bbs/msg\t");
  setFieldText(record.logFileName, " /fd/orvex.log ");
  setFieldText(record.sysopName, " Joe Sysop ");
  setFieldText(record.defaultOrigin, " kept as it is ");
  // Unused bytes and the counter are read as stored, not cleared.
  record.unused1209[5] = 0x42;
  record.msgidCounter = 0x1234;
  writeConfig(record, ConfigRecord::size + 10);  // bytes behind the record are ignored
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  // Paths and the sysop name lose leading and trailing spaces and tabs, while the origin line
  // keeps its spaces.
  EXPECT_EQ(fieldText(config().netmailPath), "/fd/mail");
  EXPECT_EQ(fieldText(config().inboundPath), "/fd/in");
  EXPECT_EQ(fieldText(config().outboundPath), "/fd/out");
  EXPECT_EQ(fieldText(config().messageBasePath), "/bbs/msg");
  EXPECT_EQ(fieldText(config().logFileName), "/fd/orvex.log");
  EXPECT_EQ(fieldText(config().sysopName), "Joe Sysop");
  EXPECT_EQ(fieldText(config().defaultOrigin), " kept as it is ");
  EXPECT_EQ(config().unused1209[5], 0x42);
  EXPECT_EQ(config().msgidCounter, 0x1234);
}

TEST_F(StartupTest, AShortRecordIsFatal248) {
  // One byte short of a full record is a read error, 248, not a missing file.
  writeConfig(freshConfigRecord(false), ConfigRecord::size - 1);
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  auto [status, screen] = expectExit([] { loadConfig(); });
  EXPECT_EQ(status, 248);
  EXPECT_EQ(screen, errorScreen("Error reading this file ->", "ORVEX.CF"));
}

TEST_F(StartupTest, SaveStampsTheVersionAndWritesTheWholeRecord) {
  ConfigRecord record = freshConfigRecord(false);
  // The file's version is overwritten with the current 1.21 when the record is written.
  record.versionMajor = 2;
  record.versionMinor = 19;
  record.unused14600[19] = 0x99;
  writeConfig(record);
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  // A change is needed for saveConfig to write at all; without one the file is left alone.
  config().statsResetTime = 77;
  EXPECT_EQ(saveConfig(), 0);
  ConfigRecord expected = record;
  expected.versionMajor = 1;
  expected.versionMinor = 21;
  expected.statsResetTime = 77;
  EXPECT_EQ(dir.readBytes("cfg/ORVEX.CF"), encodeConfigRecord(expected));
}

// Only the fields the run changed are written, onto the record as it is on disk at the end: what
// another program wrote meanwhile stays, and so do the bytes the loader trimmed in memory.
TEST_F(StartupTest, SaveAppliesOnlyTheRunsChangesToTheFileAsItIsNow) {
  ConfigRecord record = freshConfigRecord(false);
  setFieldText(record.netmailPath, " /fd/mail ");
  record.statsResetTime = 1000;
  record.packResetCounter = 9;
  writeConfig(record);
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  ConfigRecord meanwhile = record;  // orvconf saved a new sysop name, STAT started a period
  setFieldText(meanwhile.sysopName, "New Sysop");
  meanwhile.statsResetTime = 2000;
  // Another writer changes the file after load and before save.
  writeConfig(meanwhile);
  config().packResetCounter = 0;  // PACK
  // This edit is not carried over: the expected record keeps the name written meanwhile, so only
  // some fields are taken from memory.
  setFieldText(config().sysopName, "not written");
  EXPECT_EQ(saveConfig(), 0);
  ConfigRecord expected = meanwhile;
  expected.packResetCounter = 0;
  stampCurrentVersion(expected);
  EXPECT_EQ(dir.readBytes("cfg/ORVEX.CF"), encodeConfigRecord(expected));
}

TEST_F(StartupTest, ARunThatChangedNothingLeavesTheFileAlone) {
  ConfigRecord record = freshConfigRecord(false);
  record.versionMinor = 5;
  writeConfig(record);
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  // The inode is compared so a rewrite through a replacement file would be caught even if the
  // bytes matched.
  struct stat before {};
  ASSERT_EQ(stat(dir.file("cfg/ORVEX.CF").c_str(), &before), 0);
  config().msgidCounter = 5;  // set by hand, not taken by a MSGID: not the run's change
  EXPECT_EQ(saveConfig(), 0);
  struct stat after {};
  ASSERT_EQ(stat(dir.file("cfg/ORVEX.CF").c_str(), &after), 0);
  // Same inode and same bytes, with version minor still 5, show the file was neither replaced nor
  // restamped.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(dir.readBytes("cfg/ORVEX.CF"), encodeConfigRecord(record));
}

TEST_F(StartupTest, AFailedWriteIsFatal249AndKeepsTheOldFile) {
  writeConfig(freshConfigRecord(false));
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  auto before = dir.readFile("cfg/ORVEX.CF");
  config().statsResetTime = 5;
  // SIGXFSZ is ignored so going past the size limit makes the write fail instead of killing the
  // process. The limit and the handler are restored right after.
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  // The 4096-byte limit is what the test expects to make writing the whole record fail.
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  auto [status, screen] = expectExit([] { saveConfig(); });
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(status, 249);
  EXPECT_EQ(screen, errorScreen("Error writing this file ->", "ORVEX.CF"));
  // The old file is unchanged byte for byte.
  EXPECT_EQ(dir.readFile("cfg/ORVEX.CF"), before);
  auto files = findFiles(dir.file("cfg/*"));  // no temporary file left behind
  // Besides the record, only its lock file remains after the failed save.
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].name, "ORVEX.CF");
  EXPECT_EQ(files[1].name, "ORVEX.CF.LCK");
}

TEST_F(StartupTest, AFileThatCannotBeCreatedIsFatal247) {
  writeConfig(freshConfigRecord(false));
  OrvexVariable orvex(dir.file("cfg").c_str());
  prepareEnvironment();
  loadConfig();
  config().statsResetTime = 5;
  // With the file and its directory gone, the replacement cannot be created, so the status is the
  // open error 247, not the write error.
  removeFile(dir.file("cfg/ORVEX.CF"));
  rmdir(dir.file("cfg").c_str());
  auto [status, screen] = expectExit([] { saveConfig(); });
  EXPECT_EQ(status, 247);
  EXPECT_EQ(screen, errorScreen("Error opening this file ->", "ORVEX.CF"));
}

}  // namespace
}  // namespace orv

/*
 * Runs NOLINK over eight areas built by SystemBuilder and checks its console report, its log
 * entry, and the flags it writes back to ORVEX.AR, with ORVEX.AX required to come back unchanged.
 * SetUp writes the areas once, and each case calls build.write() again to restore them.
 * expectFiles rebuilds the expected files from the builder's own records, with only areaFlags
 * replaced. Other tests cover an index entry that points at an unreadable record, a break flag set
 * before the walk, help and switch errors (status 243), and a missing ORVEX.AR (status 247).
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/area_record.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tools/command.h"

namespace orv {
namespace {

// Areas in record order: which of them NOLINK reports, and how.
struct NolinkTest : ::testing::Test {
  SampleSystem system;
  SystemBuilder build{system};

  void SetUp() override {
    // The trailing numbers are the positions used by the flag vectors. SLEEPING (flags 0) and GONE
    // (deleted) are never reported, and TWO.LINKS is not reported because it has two links.
    build.area({.name = "NO.LINKS", .board = 1})                                                        // 0
        .area({.name = "ONE.LINK", .board = 2, .exports = {"2:280/1"}})                                  // 1
        .area({.name = "PASS.ONE", .board = 0, .exports = {"1:2/3.4"}})                                  // 2
        .area({.name = "TWO.LINKS", .board = 3, .exports = {"2:280/1", "2:280/2"}})                      // 3
        .area({.name = "SLEEPING", .board = 4, .flags = 0})                                              // 4
        .area({.name = "GONE", .board = 5, .flags = areaFlag::active | areaFlag::deleted})               // 5
        .area({.name = "A.VERY.LONG.AREA.NAME.BEYOND.THIRTY", .board = 6})                               // 6
        .area({.name = "PASS.NONE", .board = 0});                                                        // 7
    build.write();
  }

  // The index must come back exactly as it was: NOLINK changes only flags in ORVEX.AR.
  void expectFiles(const std::vector<std::uint8_t>& flagsAfter) {
    // The builder's records are the areas as last written, so only the flag byte of each record is
    // expected to change.
    auto records = build.areaRecords();
    for (std::size_t i = 0; i < records.size(); ++i) records[i].areaFlags = flagsAfter[i];
    EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), encodeAreaRecords(records));
    EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), encodeIndexEntries(build.indexEntries()));
  }
  // The flags as the builder last wrote them: the expectation when NOLINK must change nothing.
  std::vector<std::uint8_t> flagsNow() {
    std::vector<std::uint8_t> flags;
    for (const auto& r : build.areaRecords()) flags.push_back(r.areaFlags);
    return flags;
  }
};

// The long name is cut to 30 characters and the names are padded to one column. [P] marks a
// passthrough area, and an address without a point is printed with ".0".
const char* const reportAll =
    "   Area NO.LINKS                           has no links\n"
    "   Area ONE.LINK                           has 1 link: 2:280/1.0\n"
    "   Area PASS.ONE                       [P] has 1 link: 1:2/3.4\n"
    "   Area A.VERY.LONG.AREA.NAME.BEYOND.T     has no links\n"
    "   Area PASS.NONE                          has no links\n";
const char* const reportPassthrough =
    "   Area PASS.ONE                       [P] has 1 link: 1:2/3.4\n"
    "   Area PASS.NONE                          has no links\n";

TEST_F(NolinkTest, ReportsAndMarksTheAreasWithFewLinks) {
  const std::uint8_t a = areaFlag::active, p = areaFlag::passthrough, d = areaFlag::deleted;
  struct Case {
    std::vector<std::string> args;
    const char* report;
    std::vector<std::uint8_t> flags;
  } cases[] = {
      {{"NOLINK"}, reportAll, {a, a, a | p, a, 0, a | d, a, a | p}},
      {{"NOLINK", "/I"}, reportAll, {0, 0, p, a, 0, a | d, 0, p}},
      {{"NOLINK", "/D"}, reportAll, {d, d, p | d, a, 0, a | d, d, p | d}},
      {{"NOLINK", "-d", "/i"}, reportAll, {0, 0, p, a, 0, a | d, 0, p}},
      {{"NOLINK", "/P", "/D"}, reportPassthrough, {a, a, p | d, a, 0, a | d, a, p | d}},
  };
  for (const auto& c : cases) {
    // This rewrites the original files, because the previous case changed the flags.
    build.write();
    RunResult run = system.orvtools(c.args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string("\n") + c.report) << c.args.back();
    expectFiles(c.flags);
  }
}

// A slot whose record cannot be read is logged and passed over; the areas behind it are still
// looked at.
TEST_F(NolinkTest, AnUnreadableRecordIsSkippedWithALogLine) {
  const std::uint8_t a = areaFlag::active, p = areaFlag::passthrough, d = areaFlag::deleted;
  for (std::uint16_t badRecord : {0, 9}) {
    SCOPED_TRACE(badRecord);
    // Entry 4 is SLEEPING, which is otherwise not reported. The builder keeps the changed entry,
    // so expectFiles also expects it back in ORVEX.AX.
    build.indexEntries()[4].recordNumber = badRecord;  // SLEEPING, between the others
    build.write();
    RunResult run = system.orvtools({"NOLINK", "/I"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n"
                       "   Area NO.LINKS                           has no links\n"
                       "   Area ONE.LINK                           has 1 link: 2:280/1.0\n"
                       "   Area PASS.ONE                       [P] has 1 link: 1:2/3.4\n"
                       "   Area SLEEPING                           cannot be read: record " +
                           std::to_string(badRecord) + " of ORVEX.AR\n"
                       "   Area A.VERY.LONG.AREA.NAME.BEYOND.T     has no links\n"
                       "   Area PASS.NONE                          has no links\n");
    // SLEEPING keeps flags 0, and every other area is marked as /I marks it.
    expectFiles({0, 0, p, a, 0, a | d, 0, p});
  }
}

TEST_F(NolinkTest, TheReportGoesToTheLog) {
  // The log is removed so that it holds only this run's banner and report, which are compared byte
  // for byte.
  std::filesystem::remove(system.logPath());
  ASSERT_EQ(system.orvtools({"NOLINK", "/P"}).status, 0);
  // SampleSystem's clock: 12-Dec-125 16:00:00.
  std::string rule(69, '\xC4');
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            " \n" + std::string(25, '\xCD') + "\xB5 ORVEX Log File \xC6" + std::string(26, '\xCD') + "\n\n" +
                "ORVTOOLS; NOLINK  [1.21]  run on 12-Dec-25 at 16:00:00\n" + reportPassthrough + " \n" + rule +
                "\n \n");
}

TEST_F(NolinkTest, MarkedAreasArePassedOverByTheNextRun) {
  // After /I the reported areas are no longer active, so the /D run reports nothing and prints
  // only the newline.
  ASSERT_EQ(system.orvtools({"NOLINK", "/I"}).status, 0);
  RunResult run = system.orvtools({"NOLINK", "/D"});
  EXPECT_EQ(run.out, "\n");
}

TEST_F(NolinkTest, BreakStopsTheWalkButTheIndexIsStillWritten) {
  // Runs the command in-process, so the environment and config must be loaded before runNolink,
  // and the break flag is set before the walk begins.
  prepareEnvironment();
  loadConfig();
  setBreakFlag(true);
  ConsoleCapture capture;
  runNolink(CommandContext{"NOLINK", {"/I"}, true});
  EXPECT_EQ(capture.out(), "   Aborted by user!\n");
  // Both files must equal what they held before the run, so nothing is marked.
  expectFiles(flagsNow());
}

TEST_F(NolinkTest, HelpAndLoadFailures) {
  const std::string help =
      "\nThe NOLINK command takes the following parameters: \n\n    NOLINK /D /I /P /?\n\nwhere:\n\n"
      "       /D                  mark areas as deleted\n"
      "       /I                  mark areas as inactive\n"
      "       /P                  process only Passthrough areas\n"
      "       /?                  this help\n\n"
      "Specify only ONE of /D or /I\n";
  for (const char* bad : {"/?", "/X", "D"}) {
    // /I comes first, so a bad switch that follows it still stops the run with help and changes no
    // flag.
    RunResult run = system.orvtools({"NOLINK", "/I", bad});
    EXPECT_EQ(run.status, std::string(bad) == "/?" ? 0 : 243) << bad;
    EXPECT_EQ(run.out, "\n" + help) << bad;
    expectFiles(flagsNow());
  }
  // Without ORVEX.AR, NOLINK fails with 247 and names the file it could not open.
  std::filesystem::remove(build.configPath("ORVEX.AR"));
  RunResult run = system.orvtools({"NOLINK"});
  EXPECT_EQ(run.status, 247);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Error opening this file ->\n                    ORVEX.AR\n");
}

}  // namespace
}  // namespace orv

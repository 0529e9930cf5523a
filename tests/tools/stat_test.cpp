/*
 * Runs the STAT command against a built system with a fixed report time and checks the report text
 * byte for byte. The expected reports are assembled from the banner, period, heading and area
 * lines by plainReport, and boxed() turns one into the line-drawn style. SystemBuilder writes the
 * configuration, area records and index entries, and the tests compare the index file and the
 * configuration's stats reset time after each run. These checks show that counters are zeroed and
 * the period restarted only when /K is absent and the report was written whole.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/area_record.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

constexpr std::time_t periodStart = 1796233212;  // Wed Dec 02 17:40:12 2026 UTC
constexpr std::time_t reportTime = 1796319817;   // Thu Dec 03 17:43:37 2026 UTC

// The banner heads a report only when the file is new. A report appended to an existing file
// starts with the period lines.
const char* const banner = " \n=========================| ORVEX Echo Log |==========================\n\n";
const char* const heading =
    "  Brd  Grp  Area Name            Quantity     Percentage     Dupes\n"
    "  ---  ---  ---------            --------     ----------     -----\n\n";
const char* const totalsRule = "            ---------            --------     ----------     -----\n";
const char* const closing = " \n---------------------------------------------------------------------\n\n";

// The default strings are the two fixture times as STAT prints them when the zone is UTC.
std::string period(const char* start = "Wed Dec 02 17:40:12 2026", const char* end = "Thu Dec 03 17:43:37 2026") {
  return std::string("  Echo mail stats:  ") + start + "\n               to:  " + end + "\n\n\n";
}

// A plain report with its area lines and its totals line ("" for a report without messages).
std::string plainReport(const std::string& lines, const std::string& totals, bool withBanner = true) {
  std::string text = withBanner ? banner : "";
  text += period() + heading + lines;
  // A report with no totals also has no totals rule, as in the "None" report.
  if (!totals.empty()) text += totalsRule + totals;
  return text + closing;
}

// The box style draws the same report with the line characters of code page 437.
std::string boxed(std::string text) {
  bool firstBar = true;
  for (char& c : text) {
    if (c == '-') c = '\xC4';
    if (c == '=') c = '\xCD';
    if (c == '|') {
      c = firstBar ? '\xB5' : '\xC6';
      firstBar = false;
    }
  }
  return text;
}

// Name order puts FIDO.NEWS before LOCAL.CHAT, although LOCAL.CHAT is added first. The percentages
// are 30/40 = 75 and 10/40 = 25.
const char* const exampleLines =
    "   12   A   FIDO.NEWS                  30             75         2\n"
    "    7   A   LOCAL.CHAT                 10             25         0\n";
const char* const exampleTotals = "            Total                      40            100         2\n";

struct StatTest : ::testing::Test {
  // The system's clock is fixed at reportTime, so each run's new period start is that value.
  SampleSystem system{reportTime};
  SystemBuilder build{system};

  // The period start goes into the configuration before any test writes it, so every build.write()
  // carries it.
  void SetUp() override { build.config().statsResetTime = static_cast<std::uint32_t>(periodStart); }
  void exampleAreas() {
    build.area({.name = "LOCAL.CHAT", .board = 7, .group = 'A', .messages = 10})
        .area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .messages = 30, .dupes = 2});
  }
  std::string reportFile() const { return system.dir.readFile("config/ECHOSTAT.LOG"); }
  std::vector<std::uint8_t> indexFile() const { return system.dir.readBytes("config/ORVEX.AX"); }
};

TEST_F(StatTest, ReportsAndStartsANewPeriodInBothStyles) {
  struct Case {
    std::vector<std::string> switches;
    std::string report;
  } cases[] = {
      {{"/C"}, plainReport(exampleLines, exampleTotals)},
      {{}, boxed(plainReport(exampleLines, exampleTotals))},
  };
  for (const auto& c : cases) {
    // The report is removed so that each case writes a fresh file with its banner.
    std::filesystem::remove(system.dir.file("config/ECHOSTAT.LOG"));
    exampleAreas();
    build.write();
    RunResult run = system.orvtools([&] {
      std::vector<std::string> args{"STAT"};
      args.insert(args.end(), c.switches.begin(), c.switches.end());
      return args;
    }());
    EXPECT_EQ(run.status, 0);
    // STAT prints only a blank line and writes its report to the file alone.
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(reportFile(), c.report);
    // The counters are cleared and the index is left in name order.
    auto entries = build.indexEntries();
    for (auto& e : entries) e.statMessages = e.statDupes = 0;
    // The builder holds LOCAL.CHAT first, but STAT rewrites the index with FIDO.NEWS first, in
    // name order, and all counters zeroed.
    EXPECT_EQ(indexFile(), encodeIndexEntries({entries[1], entries[0]}));
    EXPECT_EQ(build.readConfig().statsResetTime, static_cast<std::uint32_t>(reportTime));
    // Clearing the builder lets the next case's exampleAreas() start from two areas again instead
    // of four.
    build.areaRecords().clear();
    build.indexEntries().clear();
  }
  // 25 double rules, the title between its two joints, then 26 rules.
  EXPECT_EQ(boxed(banner), " \n" + std::string(25, '\xCD') + "\xB5 ORVEX Echo Log \xC6" + std::string(26, '\xCD') + "\n\n");
}

TEST_F(StatTest, AnExistingReportFileGetsTheNewReportAppendedWithoutBanner) {
  exampleAreas();
  build.write();
  system.dir.writeFile("config/ECHOSTAT.LOG", "earlier report\n");
  ASSERT_EQ(system.orvtools({"STAT", "/C"}).status, 0);
  EXPECT_EQ(reportFile(), "earlier report\n" + plainReport(exampleLines, exampleTotals, false));
}

// STAT writes no log lines of its own: the log gets the begin and end lines only.
TEST_F(StatTest, TheLogHoldsOnlyTheBeginAndEndLines) {
  exampleAreas();
  build.write();
  // The log is removed so that its whole content after one run is known.
  std::filesystem::remove(system.logPath());
  ASSERT_EQ(system.orvtools({"STAT", "/C"}).status, 0);
  // Only the box heading, the run line with the report time and the closing rule of 69 line
  // characters appear, with nothing from STAT in between.
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            " \n" + std::string(25, '\xCD') + "\xB5 ORVEX Log File \xC6" + std::string(26, '\xCD') + "\n\n" +
                "ORVTOOLS; STAT  [1.21]  run on  3-Dec-26 at 17:43:37\n \n" + std::string(69, '\xC4') + "\n \n");
}

// An area whose record cannot be read (record number 0, or past the end of a short ORVEX.AR)
// still has its counters in the index: it is reported, counted and zeroed like the others.
TEST_F(StatTest, AnAreaWhoseRecordCannotBeReadIsStillCounted) {
  // Record 0 and record 9 both fall outside the three area records written.
  for (std::uint16_t badRecord : {0, 9}) {
    SCOPED_TRACE(badRecord);
    std::filesystem::remove(system.dir.file("config/ECHOSTAT.LOG"));
    // A second builder on the same system replaces the fixture's files with three areas.
    SystemBuilder areas(system);
    areas.area({.name = "A.FIRST", .board = 1, .messages = 10})
        .area({.name = "B.BROKEN", .board = 2, .messages = 20, .dupes = 4})
        .area({.name = "C.LAST", .board = 3, .messages = 10, .dupes = 1});
    areas.config().statsResetTime = static_cast<std::uint32_t>(periodStart);
    areas.indexEntries()[1].recordNumber = badRecord;
    areas.write();
    ASSERT_EQ(system.orvtools({"STAT", "/C"}).status, 0);
    // The broken area still shows its name and group, and its 20 of 40 messages give 50 percent.
    EXPECT_EQ(reportFile(), plainReport("    1   A   A.FIRST                    10             25         0\n"
                                        "    2   A   B.BROKEN                   20             50         4\n"
                                        "    3   A   C.LAST                     10             25         1\n",
                                        "            Total                      40            100         5\n"));
    auto zeroed = areas.indexEntries();
    for (auto& entry : zeroed) entry.statMessages = entry.statDupes = 0;
    EXPECT_EQ(indexFile(), encodeIndexEntries(zeroed));
    // The fixture's builder reads the same system's configuration, which this loop's builder
    // wrote.
    EXPECT_EQ(build.readConfig().statsResetTime, static_cast<std::uint32_t>(reportTime));
  }
}

TEST_F(StatTest, NoMessagesAnywhereGivesNone) {
  build.area({.name = "QUIET", .board = 1, .dupes = 3}).area({.name = "ALSO.QUIET", .board = 2});
  build.write();
  ASSERT_EQ(system.orvtools({"STAT", "/C", "/E"}).status, 0);
  // The zero total yields "None" even with /E, so the empty areas and their duplicates are not
  // listed.
  EXPECT_EQ(reportFile(), plainReport("\n\n                                None\n", ""));
  // The period starts anew; the duplicate counter stays.
  auto& e = build.indexEntries();
  EXPECT_EQ(indexFile(), encodeIndexEntries({e[1], e[0]}));
  EXPECT_EQ(build.readConfig().statsResetTime, static_cast<std::uint32_t>(reportTime));
}

// A report that keeps the counters leaves the index and the period start as they were.
TEST_F(StatTest, GroupSubsetsAndKeepLeaveTheCountersAlone) {
  // NO.GROUP has group byte 0, printed as a raw NUL. The /GA and /GC cases show that it is listed
  // under any selected group.
  build.area({.name = "LOCAL.CHAT", .board = 7, .group = 'A', .messages = 10})
      .area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .messages = 30, .dupes = 2})
      .area({.name = "B.SIDE", .board = 3, .group = 'B', .messages = 60, .dupes = 5})
      .area({.name = "NO.GROUP", .board = 4, .group = '\0', .messages = 10, .dupes = 1});
  struct Case {
    std::vector<std::string> args;
    std::string report;
  } cases[] = {
      {{"STAT", "/C", "/GA"},
       plainReport("   12   A   FIDO.NEWS                  30             60         2\n"
                   "    7   A   LOCAL.CHAT                 10             20         0\n"
                   "    4   " + std::string(1, '\0') + "   NO.GROUP                   10             20         1\n",
                   "            Total                      50            100         3\n")},
      {{"STAT", "/C", "/GC"},
       plainReport("    4   " + std::string(1, '\0') + "   NO.GROUP                   10            100         1\n",
                   "            Total                      10            100         1\n")},
      {{"STAT", "/C", "/K", "/B"},
       plainReport("    3   B   B.SIDE                     60             54         5\n"
                   "    4   " + std::string(1, '\0') + "   NO.GROUP                   10              9         1\n"
                   "    7   A   LOCAL.CHAT                 10              9         0\n"
                   "   12   A   FIDO.NEWS                  30             27         2\n",
                   "            Total                     110            100         8\n")},
  };
  for (const auto& c : cases) {
    // The write before each case ensures that each case starts from the same files.
    build.write();
    auto before = indexFile();
    std::filesystem::remove(system.dir.file("config/ECHOSTAT.LOG"));
    ASSERT_EQ(system.orvtools(c.args).status, 0);
    EXPECT_EQ(reportFile(), c.report) << c.args[2];
    EXPECT_EQ(indexFile(), before) << c.args[2];
    EXPECT_EQ(build.readConfig().statsResetTime, static_cast<std::uint32_t>(periodStart)) << c.args[2];
  }
}

TEST_F(StatTest, SortKeysEmptyAreasAndTruncatedPercentages) {
  build.area({.name = "C.AREA", .board = 5, .group = 'A', .messages = 100})
      .area({.name = "A.AREA", .board = 9, .group = 'C', .messages = 200, .dupes = 7})
      .area({.name = "B.AREA", .board = 1, .group = 'B'});
  // Percentages are truncated: 100/300 gives 33 and 200/300 gives 66. B.AREA, with no messages,
  // appears only with /E.
  const std::string c = "    5   A   C.AREA                    100             33         0\n";
  const std::string a = "    9   C   A.AREA                    200             66         7\n";
  const std::string b = "    1   B   B.AREA                      0              0         0\n";
  const std::string totals = "            Total                     300            100         7\n";
  struct Case {
    std::vector<std::string> args;
    std::string lines;
  } cases[] = {
      {{"STAT", "-c", "/K"}, a + c},
      {{"STAT", "/C", "/K", "/E"}, a + b + c},
      {{"STAT", "/C", "/K", "/E", "/B"}, b + c + a},
      {{"STAT", "/C", "/K", "/E", "/R"}, c + b + a},
      {{"STAT", "/C", "/K", "/E", "/R", "/N"}, a + b + c},
  };
  build.write();
  for (const auto& cs : cases) {
    std::filesystem::remove(system.dir.file("config/ECHOSTAT.LOG"));
    ASSERT_EQ(system.orvtools(cs.args).status, 0);
    EXPECT_EQ(reportFile(), plainReport(cs.lines, totals)) << cs.args.back();
  }
}

// Selected groups without messages give 0 percent and a zero total; sums past 65535 do not wrap.
TEST_F(StatTest, SelectionsWithoutMessagesAndLargeSums) {
  build.area({.name = "BIG.ONE", .board = 1, .group = 'A', .messages = 40000, .dupes = 40000})
      .area({.name = "BIG.TWO", .board = 2, .group = 'A', .messages = 30000, .dupes = 30000})
      .area({.name = "QUIET", .board = 3, .group = 'B'});
  const std::string zeroTotals = "            Total                       0            100         0\n";
  struct Case {
    std::vector<std::string> args;
    std::string lines;
    std::string totals;
  } cases[] = {
      {{"STAT", "/C", "/GB"}, "", zeroTotals},
      {{"STAT", "/C", "/GB", "/E"}, "    3   B   QUIET                       0              0         0\n", zeroTotals},
      {{"STAT", "/C", "/K"},
       "    1   A   BIG.ONE                 40000             57     40000\n"
       "    2   A   BIG.TWO                 30000             42     30000\n",
       "            Total                   70000            100     70000\n"},
  };
  build.write();
  for (const auto& c : cases) {
    std::filesystem::remove(system.dir.file("config/ECHOSTAT.LOG"));
    ASSERT_EQ(system.orvtools(c.args).status, 0);
    EXPECT_EQ(reportFile(), plainReport(c.lines, c.totals)) << c.args.back();
  }
}

// Exactly 65536 messages are a report, not "None".
TEST_F(StatTest, ATotalOf65536IsNotNone) {
  build.area({.name = "FULL", .board = 1, .group = 'A', .messages = 65535})
      .area({.name = "ONE.MORE", .board = 2, .group = 'A', .messages = 1});
  build.write();
  // 65535 + 1 would be 0 in 16 bits and print "None". Instead 65535/65536 gives 99 and 1/65536
  // gives 0.
  ASSERT_EQ(system.orvtools({"STAT", "/C"}).status, 0);
  EXPECT_EQ(reportFile(), plainReport("    1   A   FULL                    65535             99         0\n"
                                      "    2   A   ONE.MORE                    1              0         0\n",
                                      "            Total                   65536            100         0\n"));
}

TEST_F(StatTest, ANegativePeriodStartCountsAsTheEpoch) {
  // Read as a signed 32-bit count this value is negative, and the report starts at the epoch.
  build.config().statsResetTime = 0xFFFFFF00u;
  exampleAreas();
  build.write();
  ASSERT_EQ(system.orvtools({"STAT", "/C", "/K"}).status, 0);
  EXPECT_EQ(reportFile(), std::string(banner) + period("Thu Jan 01 00:00:00 1970") + heading + exampleLines + totalsRule +
                              exampleTotals + closing);
}

TEST_F(StatTest, ThePeriodIsShownInLocalTime) {
  struct Zone {
    Zone() {
      // EST5 puts local time five hours behind UTC, so 17:40:12 prints as 12:40:12. The destructor
      // sets UTC0 again rather than the earlier value.
      setenv("TZ", "EST5", 1);
      tzset();
    }
    ~Zone() {
      setenv("TZ", "UTC0", 1);
      tzset();
    }
  } zone;
  exampleAreas();
  build.write();
  ASSERT_EQ(system.orvtools({"STAT", "/C", "/K"}).status, 0);
  EXPECT_EQ(reportFile(), std::string(banner) + period("Wed Dec 02 12:40:12 2026", "Thu Dec 03 12:43:37 2026") +
                              heading + exampleLines + totalsRule + exampleTotals + closing);
}

TEST_F(StatTest, ReportFileNamedOnTheCommandLine) {
  exampleAreas();
  build.write();
  system.dir.makeDirectory("reports");
  system.dir.writeFile("reports/echo.log", "x\n");
  // An existing file is found whatever the case typed; a new one gets the name as typed.
  ASSERT_EQ(system.orvtools({"STAT", "/C", "/K", "/f" + system.dir.path() + "/REPORTS/ECHO.LOG"}).status, 0);
  // "Reports" finds the existing "reports" directory. The new file keeps the name as typed and
  // gets a full report with its banner.
  ASSERT_EQ(system.orvtools({"STAT", "/C", "/K", "/F" + system.dir.path() + "/Reports/weekly.txt"}).status, 0);
  EXPECT_EQ(system.dir.readFile("reports/echo.log"), "x\n" + plainReport(exampleLines, exampleTotals, false));
  EXPECT_EQ(system.dir.readFile("reports/weekly.txt"), plainReport(exampleLines, exampleTotals));
  EXPECT_FALSE(system.dir.exists("reports/WEEKLY.TXT"));
  EXPECT_FALSE(system.dir.exists("config/ECHOSTAT.LOG"));
}

const char* const statHelp =
    "\nThe STAT command takes the following parameters: \n\n    STAT /C /E /F<file> /Gxxx /K /B /R /N /?\n\nwhere:\n\n"
    "       /C                  use low ASCII characters in output\n"
    "       /E                  show empty areas also\n"
    "       /F<file>            name of echo stat log file\n"
    "       /Gxxx               list only specified groups\n"
    "       /K                  keep statistic information - don't zero it\n"
    "       /B                  sort output on board number\n"
    "       /R                  sort output on group\n"
    "       /N                  sort output on area name (default)\n"
    "       /?                  this help\n\n\n";

TEST_F(StatTest, CommandLineErrors) {
  exampleAreas();
  build.write();
  // Each failing case must leave the configuration and index unchanged.
  auto configBefore = system.dir.readFile("config/ORVEX.CF");
  auto indexBefore = indexFile();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"STAT", "/X"}, 243, statHelp},
      {{"STAT", "/C", "C"}, 243, statHelp},
      {{"STAT", "/?"}, 0, statHelp},
      {{"STAT", "/G" + std::string(30, 'A')}, 243, "  At most 29 groups can be listed with /G\n"},
  };
  for (const auto& c : cases) {
    RunResult run = system.orvtools(c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, "\n" + c.out) << c.args.back();
    EXPECT_FALSE(system.dir.exists("config/ECHOSTAT.LOG"));
    EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), configBefore);
    EXPECT_EQ(indexFile(), indexBefore);
  }
  // 29 letters still fit.
  EXPECT_EQ(system.orvtools({"STAT", "/G" + std::string(29, 'A')}).status, 0);
}

TEST_F(StatTest, FilesThatCannotBeOpenedAreFatal) {
  exampleAreas();
  build.write();
  auto indexBefore = indexFile();
  system.dir.makeDirectory("a-directory");
  // A directory named as the report cannot be opened, and the run exits with 247 before the index
  // is touched.
  RunResult run = system.orvtools({"STAT", "/F" + system.dir.file("a-directory")});
  EXPECT_EQ(run.status, 247);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Error opening this file ->\n                    " +
                         system.dir.file("a-directory") + "\n");
  EXPECT_EQ(indexFile(), indexBefore);

  // A report that cannot be written whole is fatal before any counter is cleared.
  auto configBefore = system.dir.readFile("config/ORVEX.CF");
  // Writing to /dev/full fails, giving 249. The index and period start are unchanged, so the
  // counters are cleared only after the report is written.
  run = system.orvtools({"STAT", "/F/dev/full"});
  EXPECT_EQ(run.status, 249);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Error writing this file ->\n                    /dev/full\n");
  EXPECT_EQ(indexFile(), indexBefore);
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), configBefore);

  // With the index file emptied, STAT exits with 245 and writes no report.
  std::filesystem::resize_file(build.configPath("ORVEX.AX"), 0);
  run = system.orvtools({"STAT"});
  EXPECT_EQ(run.status, 245);
  EXPECT_EQ(run.out, "\n\n\n   *** ERROR ***    Areas file not found ->\n                    ORVEX.AR\n");
  EXPECT_FALSE(system.dir.exists("config/ECHOSTAT.LOG"));
}

}  // namespace
}  // namespace orv

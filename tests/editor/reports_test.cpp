/*
 * Checks the editor's import/export reports end to end. Each test builds a sample system of areas
 * and nodes, drives the manager with a scripted key sequence, and looks at the file it wrote or
 * the screen it showed. Written reports are compared byte for byte with stored expected files,
 * after the run date is masked and the stored UTF-8 sequence is turned back into the single byte
 * the program writes. Further tests fix the English date line and the messages for file names that
 * can't be written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/dates.h"
#include "form_bench.h"
#include "manager_bench.h"

namespace orv::editor {
namespace {

// The expected reports are kept in UTF-8 so that they read well; the files hold code page 437.
std::string expectedReport(const std::string& name) {
  // Opened in binary so the bytes reach the comparison unchanged; a missing file yields an empty
  // string rather than an error.
  std::ifstream in(std::string(ORV_SOURCE_DIR) + "/tests/editor/reports/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string bytes = text.str();
  // Only this one three-byte sequence is converted; every other byte of the expected file is
  // compared as stored.
  std::string doubleLine = "\xE2\x95\x90";
  // The search resumes one past the replacement point, which is safe because the replacement is a
  // single byte and can't start a new match.
  for (std::size_t at = bytes.find(doubleLine); at != std::string::npos; at = bytes.find(doubleLine, at + 1)) {
    bytes.replace(at, doubleLine.size(), "\xCD");
  }
  return bytes;
}

// The date and time a report was made at, replaced by "<date>".
std::string maskedDate(std::string text) {
  // Only the first occurrence of each marker is masked, and everything after it up to the line end
  // becomes "<date>".
  for (const char* before : {"  run on  ", "Version 1.21 on "}) {
    std::size_t at = text.find(before);
    // A report without this marker is left as it is.
    if (at == std::string::npos) continue;
    at += std::string(before).size();
    // When no newline follows, find returns npos and the huge count makes replace stop at the end
    // of the string, so the rest of the text is masked.
    text.replace(at, text.find('\n', at) - at, "<date>");
  }
  return text;
}

// A system with areas and nodes of every kind the reports tell apart.
void buildSample(ManagerBench& bench) {
  // The nine exports are 2:250/1 to 2:250/9, the sixty are 2:251/100, 2:251/200 up to 2:251/6000.
  std::vector<std::string> nine, sixty;
  for (int node = 1; node <= 9; ++node) nine.push_back("2:250/" + std::to_string(node));
  for (int node = 1; node <= 60; ++node) sixty.push_back("2:251/" + std::to_string(node * 100));
  bench.build
      .area({.name = "FIDO.NEWS", .board = 12, .group = 'A',
             .flags = areaFlag::active | areaFlag::secure | areaFlag::keepSeenBys, .exports = nine,
             .comment = "FidoNet news", .originLine = "The Sample BBS", .keepDays = 30, .keepMessages = 200})
      .area({.name = "LOCAL.CHAT", .board = 3, .group = 'B', .flags = 0, .comment = "Local chat"})
      .area({.name = "PASS.THRU", .board = 0, .group = 'A', .flags = areaFlag::active | areaFlag::autoAdded | areaFlag::tinySeenBys,
             .exports = {"2:250/1"}})
      .area({.name = "OTHER.GRP", .board = 5, .group = 'C', .exports = sixty, .comment = "Elsewhere"});
  // Index 0 is FIDO.NEWS, the first area added above, so the AKA choices set next belong to it.
  AreaRecord& news = bench.build.areaRecords()[0];
  news.originAka = 2;
  news.seenByAkas = {1, 3};
  setText(bench.build.config().packers[1], "Arj.Exe m -c -e -y -i");
  bench.build.node({.address = "2:250/1", .password = "SECRET", .groups = "AB", .status = 1, .packer = 1, .capability = 1,
                    .flags = nodeFlag::direct | nodeFlag::autoCapability})
      .node({.address = "2:250/2", .groups = "A", .status = 2, .packer = 255, .capability = 0,
             .flags = nodeFlag::remoteMaintenance | nodeFlag::autoAdded})
      .node({.address = "2:250/3.1", .status = 0, .packer = 0, .capability = 0});
}

// A fresh bench per case keeps one report's file and state from reaching the next.
TEST(Reports, EachReportIsWrittenWhole) {
  struct Case {
    // Every keys string must hold exactly one "%s", since the loop replaces the first one and find
    // would give npos otherwise.
    const char* keys;  // after the import/export menu opened; "%s" stands for the file name
    const char* expected;
  } cases[] = {
      {"ay%s{Enter}" "{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}"
       "{Del}{Del}{Del}{Del}{Del}{Del}CA{Enter}",
       "echo_areas_verbose.txt"},
      {"an%s{Enter}{Enter}", "echo_areas_short.txt"},
      {"c%s{Enter}", "areas_bbs.txt"},
      {"g%s{Enter}" "{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}"
       "{Del}{Del}{Del}{Del}{Del}{Del}CZ AA{Enter}",
       "areas_by_group.txt"},
      {"n%s{Enter}", "nodes.txt"},
  };
  for (const auto& c : cases) {
    ManagerBench bench;
    buildSample(bench);
    std::string keys = c.keys;
    // The file name is the full path inside the bench's directory, so each report lands where
    // readFile looks for it.
    keys.replace(keys.find("%s"), 2, bench.system.dir.file("report.txt"));
    auto run = bench.run("{Timeout}i" + keys + "{Esc}{Esc}n");
    // ASSERT ends the test on a failed run, so no comparison is made against a report that may not
    // exist.
    ASSERT_EQ(run.status, 0) << c.expected;
    EXPECT_EQ(maskedDate(bench.system.dir.readFile("report.txt")), expectedReport(c.expected)) << c.expected;
  }
}

TEST(Reports, TheDateLineNamesDayAndMonthInEnglish) {
  // Days of the month are padded with a zero, and the text ends in a newline; eleven days of 86400
  // seconds back from Friday 12 December gives Monday 01 December.
  EXPECT_EQ(reportDateText(SampleSystem::defaultNow), "Fri Dec 12 16:00:00 2025\n");
  EXPECT_EQ(reportDateText(SampleSystem::defaultNow - 11 * 86400), "Mon Dec 01 16:00:00 2025\n");
}

// Every case opens the nodes report with "in" as in the first test, then snapshots the screen
// before pressing x.
TEST(Reports, AFileNameThatCannotBeWrittenIsRefused) {
  struct Case {
    std::string name;  // "%d" stands for the test's directory
    const char* message;
  } cases[] = {
      {"con", "Can't output to Console!"},
      {"CON:", "Can't output to Console!"},
      {"%d/missing/report.txt", "Specified directory does not exist!"},
      {"%d", "Error opening output file!"},
      {"/dev/null", "Error opening output file!"},
  };
  for (const auto& c : cases) {
    ManagerBench bench;
    buildSample(bench);
    std::string name = c.name;
    // Only a leading "%d" is replaced, so "%d" alone becomes the directory itself and
    // "%d/missing/..." a path below it that doesn't exist.
    if (name.starts_with("%d")) name.replace(0, 2, bench.system.dir.path());
    auto run = bench.run("{Timeout}in" + name + "{Enter}{Snap}x{Esc}{Esc}n");
    ASSERT_EQ(run.status, 0) << c.name;
    // The message only has to appear somewhere on the snapshot taken at {Snap}.
    EXPECT_NE(run.snap(0).text().find(c.message), std::string::npos) << c.name;
  }
}

}  // namespace
}  // namespace orv::editor

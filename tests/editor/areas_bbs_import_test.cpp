/*
 * Drives the AREAS.BBS import through the manager's menus on a fresh ManagerBench per test, then
 * checks the closing box's count lines, the area files through expectAreaFiles and, for failures,
 * the text of the error snapshot. importList writes the list and types the keys, closingBox cuts
 * the summary out of the last snapshot, counts builds the lines expected there, and imported
 * builds the record an import is expected to create. Tests that need unchanged files write them
 * first and keep their bytes to compare afterwards. The AreasBbsLines tests call the parser
 * directly with primary address 2:240/1.
 */
#include <gtest/gtest.h>

#include "editor/areas_bbs_lines.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "manager_bench.h"
#include "platform/environment.h"
#include "platform/fault_injection.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// An area as the import makes it: active, secure, group '?', no comment and no origin line.
AreaRecord imported(const ConfigRecord& config, const std::string& name, std::uint8_t board,
                    const std::vector<std::string>& exports = {}) {
  // Starts from newAreaRecord's defaults for this configuration, so only the fields set below
  // differ between an expected import and a fresh record.
  AreaRecord record = newAreaRecord(config);
  setFieldText(record.areaName, name);
  // Zeroed whole, so the expected record has no origin text, whatever the defaults hold.
  record.originLine.fill('\0');
  record.board = board;
  // Board 0 is how a passthrough area is stored: "P FIDO.TEST" expects board 0 with active, secure
  // and passthrough, while board 12 expects active and secure only.
  record.areaFlags = areaFlag::active | areaFlag::secure | (board == 0 ? areaFlag::passthrough : 0);
  // Slots fill from 0 in the order given, so callers list the addresses in the order the import
  // stores them. That order is sorted (2:240/1.7 before 2:250/1 in the tosser test), not the
  // list's order. exports may not have more entries than record.exports has slots.
  for (std::size_t i = 0; i < exports.size(); ++i) record.exports[i] = SystemBuilder::address(exports[i]);
  return record;
}

// Imports the list through the menu, answers the questions with `answers`, and records the
// closing box before a key closes it.
ManagerRun importList(ManagerBench& bench, const std::string& list, const std::string& answers) {
  bench.system.dir.writeFile("AREAS.BBS", list);
  // The typed path goes into the file prompt that the two i keys reach. After the answers, {Snap}
  // records the closing box, x dismisses it, the two Esc leave the menus and n answers the
  // question asked on leaving.
  return bench.run("{Timeout}ii" + bench.system.dir.file("AREAS.BBS") + "{Enter}" + answers + "{Snap}x{Esc}{Esc}n");
}

// The lines of the closing box, from the last snapshot.
std::vector<std::string> closingBox(const ManagerRun& run) {
  const auto& image = run.screen->snapshots().back();
  std::vector<std::string> lines;
  // Rows 7 to 17 and 56 columns from column 12 cover the inside of the box. Trimming removes the
  // centring, so "3 areas imported" compares equal wherever it is placed.
  for (int row = 7; row <= 17; ++row) lines.push_back(trimmed(readable(image.line(row)).substr(12, 56)));
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

struct Counts {
  unsigned imported = 0, withoutBoard = 0, updated = 0, answered = 0, unreadable = 0, tooLong = 0, leftOut = 0;
  bool backups = false;  // the closing box tells of ORVEX.AR.BAK and ORVEX.AX.BAK
};

// Every count line appears even when its count is 0, in the fixed order the box shows them.
std::vector<std::string> counts(const Counts& c) {
  std::vector<std::string> lines = {"AREAS.BBS imported",
                                    "",
                                    std::to_string(c.imported) + " areas imported",
                                    std::to_string(c.withoutBoard) + " of them without a board number (passthrough)",
                                    std::to_string(c.updated) + " areas there updated",
                                    std::to_string(c.answered) + " lines skipped as answered",
                                    std::to_string(c.unreadable) + " lines skipped that are not areas",
                                    std::to_string(c.tooLong) + " names too long (over 40 characters)",
                                    std::to_string(c.leftOut) + " addresses left out"};
  // The note follows a blank line. The tests expect it only when the system already had areas and
  // the import changed them.
  if (c.backups) lines.insert(lines.end(), {"", "The old files are kept as ORVEX.AR.BAK, ORVEX.AX.BAK"});
  return lines;
}

// The comment line, the blank line, the whitespace-only line and the first line (read as the
// origin line) add nothing, and none of them counts as unreadable. Short forms extend the previous
// address: "2 3" after 2:250/1 give 2:250/2 and 2:250/3, "251/5" keeps zone 2, and ".1" is a point
// of the node before it, 2:250/2.1. Names are stored in capitals, "; the news" is dropped, and
// both "P" and "p" give board 0.
TEST(AreasBbsImport, AreasComeInWithTheShortAddressFormsBesideTheAreasThere) {
  ManagerBench bench;
  bench.build.area({.name = "AREA.B", .board = 3, .group = 'B', .messages = 7});
  auto run = importList(bench,
                        "1     FIRST.LINE   2:250/1\r\n"
                        "; Areas of the sample system\r\n"
                        "\r\n"
                        "   \t\r\n"
                        "12    fido.news    2:250/1 2 3 251/5   ; the news\r\n"
                        "P     FIDO.TEST    2:250/1 2 .1\r\n"
                        "p     local.pass\r\n",
                        "");
  ASSERT_EQ(run.status, 0);
  // The backup note shows because AREA.B was there before the import.
  EXPECT_EQ(closingBox(run), counts({.imported = 3, .backups = true}));
  const ConfigRecord& config = bench.build.config();
  // The expected records are in name order: AREA.B sorts first and keeps its group, board and
  // messages untouched beside the imports.
  expectAreaFiles(bench, {bench.build.areaRecords()[0],
                          imported(config, "FIDO.NEWS", 12, {"2:250/1", "2:250/2", "2:250/3", "2:251/5"}),
                          imported(config, "FIDO.TEST", 0, {"2:250/1", "2:250/2", "2:250/2.1"}),
                          imported(config, "LOCAL.PASS", 0)});
}

// The first line is taken as the origin line. A system without areas ends with the one imported
// record only, and "250/1" takes zone 2.
TEST(AreasBbsImport, TheFirstAreaOfAnEmptySystemTakesThePlaceholder) {
  ManagerBench bench;
  auto run = importList(bench, "2:240/1 ! Joe Sysop\n5 ONLY.ECHO 250/1\n", "");
  ASSERT_EQ(run.status, 0);
  expectAreaFiles(bench, {imported(bench.build.config(), "ONLY.ECHO", 5, {"2:250/1"})});
}

// Every case starts from FIDO.NEWS on board 12 and LOCAL.CHAT on board 7. For a board in use, s,
// Enter, or n followed by Esc skips the line as answered; n and a free board imports the line
// under that board; y replaces the area holding the board. For a name in use, y updates that area
// with the line's board, and n with a free name imports a new area.
TEST(AreasBbsImport, ABoardOrNameInUseIsSettledByTheAnswer) {
  struct Case {
    const char* line;
    const char* answers;
    std::vector<std::string> names;  // the areas afterwards, in file order
    std::vector<std::uint8_t> boards;
    unsigned importedCount, updated, answered;
  } cases[] = {
      {"12 NEW.ECHO 2:250/1", "s", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 0, 1},
      {"12 NEW.ECHO 2:250/1", "{Enter}", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 0, 1},
      {"12 NEW.ECHO 2:250/1", "n{Esc}", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 0, 1},
      {"12 NEW.ECHO 2:250/1", "n20{Enter}", {"FIDO.NEWS", "LOCAL.CHAT", "NEW.ECHO"}, {12, 7, 20}, 1, 0, 0},
      {"12 NEW.ECHO 2:250/1", "n300{Enter}x7{Enter}n21{Enter}", {"FIDO.NEWS", "LOCAL.CHAT", "NEW.ECHO"}, {12, 7, 21}, 1, 0, 0},
      {"12 NEW.ECHO 2:250/1", "y", {"LOCAL.CHAT", "NEW.ECHO"}, {7, 12}, 1, 0, 0},
      {"3 fido.news 2:250/1", "S", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 0, 1},
      {"3 fido.news 2:250/1", "y", {"FIDO.NEWS", "LOCAL.CHAT"}, {3, 7}, 0, 1, 0},
      {"3 fido.news 2:250/1", "nfido.other{Enter}", {"FIDO.NEWS", "FIDO.OTHER", "LOCAL.CHAT"}, {12, 3, 7}, 1, 0, 0},
      {"3 fido.news 2:250/1", "nlocal.chat{Enter}n{Esc}", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 0, 1},
      // Overwriting the area with the board does not leave two areas of one name.
      {"12 LOCAL.CHAT 2:250/1", "yy", {"LOCAL.CHAT"}, {12}, 0, 1, 0},
      // The area of the line's own name holding the board is asked about its name only.
      {"12 FIDO.NEWS 2:250/9", "y", {"FIDO.NEWS", "LOCAL.CHAT"}, {12, 7}, 0, 1, 0},
  };
  for (const auto& c : cases) {
    ManagerBench bench;
    bench.build.area({.name = "FIDO.NEWS", .board = 12, .messages = 5}).area({.name = "LOCAL.CHAT", .board = 7});
    // The origin line goes first, so the case's own line is read as an area rather than taken as
    // the origin.
    auto run = importList(bench, std::string("2:240/1 ! Joe Sysop\n") + c.line + "\n", c.answers);
    ASSERT_EQ(run.status, 0) << c.line << " " << c.answers;
    // Backups are expected exactly when something was imported or updated; a skipped line leaves
    // the files as they were.
    EXPECT_EQ(closingBox(run), counts({.imported = c.importedCount, .updated = c.updated, .answered = c.answered,
                                       .backups = c.importedCount + c.updated > 0}))
        << c.line << " " << c.answers;
    // Read back from the written files, so names and boards are checked in their saved order,
    // which is by name.
    std::vector<AreaRecord> records = bench.build.readAreaRecords();
    std::vector<std::string> names;
    std::vector<std::uint8_t> boards;
    for (const AreaRecord& record : records) {
      names.push_back(fieldText(record.areaName));
      boards.push_back(record.board);
    }
    EXPECT_EQ(names, c.names) << c.line << " " << c.answers;
    EXPECT_EQ(boards, c.boards) << c.line << " " << c.answers;
  }
}

// The empty first line is taken as the origin line, so NEW.ECHO is the area asked about. {Snap}
// records the question before s skips the line.
TEST(AreasBbsImport, TheQuestionNamesTheAreaAndItsBoard) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .messages = 5});
  auto run = importList(bench, "\n12 NEW.ECHO 2:250/1\n", "{Snap}s");
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> box;
  // Rows 9 to 16 and 61 columns from column 10 hold the whole question box. They are left
  // untrimmed so the centring is checked too.
  for (int row = 9; row <= 16; ++row) box.push_back(readable(run.snap(0).line(row)).substr(10, 61));
  EXPECT_EQ(box, (std::vector<std::string>{
                     "+-----------------------------------------------------------+",
                     "|                                                           |",
                     "|                  Area NEW.ECHO - Brd 12                   |",
                     "|                    Board number exists                    |",
                     "|                                                           |",
                     "|                Overwrite data? (y/n/Skip)                 |",
                     "|                                                           |",
                     "+-----------------------------------------------------------+"}));
  // Skipping leaves the files exactly as the builder made them.
  expectAreaFiles(bench, bench.build.areaRecords());
}

// Any text file may be given: long lines, too many or broken addresses and lines that are no
// areas never spoil a record; a name too long for a record is not cut (that would name another
// area) but left out; the closing box counts what was left out.
TEST(AreasBbsImport, LinesOfAnyShapeAreReadWithinTheRecordsAndCounted) {
  std::string many;
  // Node numbers 1 to 61 after 2:250/. Only sixty are kept, so the 61st is left out along with
  // abc, 2:x/1 and 1:2:3/4, which makes 4.
  for (int node = 1; node <= 61; ++node) many += std::to_string(node) + " ";
  // 45 characters, over the 40 a name may have, so the line counts as too long rather than as
  // imported or unreadable.
  std::string longName(45, 'N');
  ManagerBench bench;
  auto run = importList(bench,
                        "; made by hand\n"
                        "5 LONG.LINE 2:250/" + many + "abc 2:x/1 1:2:3/4\n" +
                        "6 " + longName + " 2:250/1\n"
                        "300 BIG.BOARD 2:250/1\n"
                        "ONLYONEWORD\n"
                        "12abc BROKEN.BOARD\n"
                        "/var/spool/ftn/news FIDO.PATH 2:250/20\n"
                        "\t7\tTAB.ECHO\t2:250/7\n"
                        "\x1A"
                        "9 AFTER.EOF\n",
                        "");
  ASSERT_EQ(run.status, 0);
  // Worked counts: LONG.LINE, FIDO.PATH and TAB.ECHO come in, and FIDO.PATH, with a path in the
  // board's place, has no board. ONLYONEWORD, board 300 and 12abc are unreadable, and tabs
  // separate fields like spaces. The Ctrl-Z byte ends the file, so AFTER.EOF is neither read nor
  // counted. There were no areas before, so there is no backup note.
  EXPECT_EQ(closingBox(run), counts({.imported = 3, .withoutBoard = 1, .unreadable = 3, .tooLong = 1, .leftOut = 4}));
  const ConfigRecord& config = bench.build.config();
  std::vector<std::string> sixty;
  for (int node = 1; node <= 60; ++node) sixty.push_back("2:250/" + std::to_string(node));
  expectAreaFiles(bench, {imported(config, "FIDO.PATH", 0, {"2:250/20"}), imported(config, "LONG.LINE", 5, sixty),
                          imported(config, "TAB.ECHO", 7, {"2:250/7"})});
}

// A directory given as the file and a path under a missing directory each show their own message,
// snapped before x closes it. The second path is typed after i reopens the prompt, and the areas
// stay as built.
TEST(AreasBbsImport, AFileThatCannotBeReadChangesNothing) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12});
  bench.system.dir.makeDirectory("AREAS.DIR");
  auto run = bench.run("{Timeout}ii" + bench.system.dir.file("AREAS.DIR") + "{Enter}{Snap}x" + "i" +
                       bench.system.dir.file("missing/AREAS.BBS") + "{Enter}{Snap}x{Esc}{Esc}n");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.snap(0).text().find("Error opening input file!"), std::string::npos);
  EXPECT_NE(run.snap(1).text().find("Specified directory does not exist!"), std::string::npos);
  expectAreaFiles(bench, bench.build.areaRecords());
}

// Importing into a list that lacks the areas that could not be read would save the files
// without them: when ORVEX.AR or ORVEX.AX cannot be opened, nothing is written.
TEST(AreasBbsImport, AreaFilesThatCannotBeReadAreLeftAsTheyAre) {
  struct Case {
    const char* file;
    const char* error;
  };
  for (const Case& c : {Case{"ORVEX.AR", "Error opening Areas file!"}, Case{"ORVEX.AX", "Error opening Index file!"}}) {
    SCOPED_TRACE(c.file);
    ManagerBench bench;
    bench.build.area({.name = "FIDO.NEWS", .board = 12, .exports = {"2:240/7"}});
    // Written before the run with their bytes kept, so whole files are compared, not only the
    // records.
    bench.build.write();
    std::vector<std::uint8_t> areas = bench.bytes("ORVEX.AR");
    std::vector<std::uint8_t> index = bench.bytes("ORVEX.AX");
    bench.system.dir.writeFile("AREAS.BBS", "Origin line\r\n20 NEW.AREA 2:240/9\r\n");
    injectFileFault(FileFault::openForReading, bench.system.dir.file(std::string("config/") + c.file));
    auto run = bench.runWithoutWriting("{Timeout}ii" + bench.system.dir.file("AREAS.BBS") + "{Enter}{Snap}x{Esc}{Esc}n");
    // Cleared before the ASSERT below, so a run that fails and returns early cannot leave the
    // fault in place for later tests.
    injectFileFault(FileFault::none);
    ASSERT_EQ(run.status, 0);
    EXPECT_NE(run.snap(0).text().find(c.error), std::string::npos) << run.snap(0).text();
    EXPECT_EQ(bench.bytes("ORVEX.AR"), areas);
    EXPECT_EQ(bench.bytes("ORVEX.AX"), index);
  }
}

// Each line is parsed alone against primary 2:240/1. "6.3" is node 6 point 3, and a lone ".2" is a
// point of the previous node. ".7" first on a line is a point of the primary, and "3:1/1" sets the
// zone that "1/2" then keeps. A domain, a point .0 and repeats collapse to one 2:250/1. The six
// malformed forms are left out and counted.
TEST(AreasBbsLines, AddressFormsAndBoards) {
  FidoAddress primary{2, 240, 1, 0};
  struct Case {
    const char* line;
    AreasBbsLine::Kind kind;
    std::uint8_t board;
    // True when a "#" or "!" path stands where the board would be; "P" instead gives board 0 with
    // this false.
    bool noBoard;
    std::vector<FidoAddress> exports;
    unsigned leftOut;
  } cases[] = {
      {"P FIDO.TEST 2:250/1 2 .1", AreasBbsLine::Kind::Area, 0, false, {{2, 250, 1, 0}, {2, 250, 2, 0}, {2, 250, 2, 1}}, 0},
      {"12 A 250/5 6.3 .2 3:1/1 1/2", AreasBbsLine::Kind::Area, 12, false,
       {{2, 250, 5, 0}, {2, 250, 6, 3}, {2, 250, 6, 2}, {3, 1, 1, 0}, {3, 1, 2, 0}}, 0},
      {"12 A .7", AreasBbsLine::Kind::Area, 12, false, {{2, 240, 1, 7}}, 0},
      {"12 A 2:250/1@fidonet 2:250/1 2:250/1.0", AreasBbsLine::Kind::Area, 12, false, {{2, 250, 1, 0}}, 0},
      {"12 A 2:250 2:250/ x 70000 2:250/1. 0:1/1", AreasBbsLine::Kind::Area, 12, false, {}, 6},
      {"200 A", AreasBbsLine::Kind::Area, 200, false, {}, 0},
      {"0 A", AreasBbsLine::Kind::Area, 0, false, {}, 0},
      {"201 A", AreasBbsLine::Kind::Unreadable, 0, false, {}, 0},
      {"0012 A", AreasBbsLine::Kind::Unreadable, 0, false, {}, 0},
      {"#FIDO.PASS FIDO.PASS 2:250/1", AreasBbsLine::Kind::Area, 0, true, {{2, 250, 1, 0}}, 0},
      {"!/var/spool/jam FIDO.JAM", AreasBbsLine::Kind::Area, 0, true, {}, 0},
      {"  ; only a comment", AreasBbsLine::Kind::Ignored, 0, false, {}, 0},
      {"12 ;A", AreasBbsLine::Kind::Unreadable, 0, false, {}, 0},
  };
  // Boards 0 to 200 are read. 201, the zero-padded 0012, and a name starting with ';' each make
  // the line unreadable, while a line holding only a comment is ignored.
  for (const auto& c : cases) {
    AreasBbsLine line = parseAreasBbsLine(c.line, primary);
    EXPECT_EQ(line.kind, c.kind) << c.line;
    EXPECT_EQ(line.board, c.board) << c.line;
    EXPECT_EQ(line.noBoard, c.noBoard) << c.line;
    EXPECT_EQ(line.exports, c.exports) << c.line;
    EXPECT_EQ(line.addressesLeftOut, c.leftOut) << c.line;
  }
}

// The cases show where the origin line is taken. A "Default origin ! ..." line after two comments
// and a blank is taken. A first line with nothing before it is taken whatever it holds. After a
// comment, an area line stays an area, and a later origin-shaped line becomes the area ORIGIN. An
// empty file yields nothing.
TEST(AreasBbsLines, TheOriginLineIsFoundAmongTheLeadingLinesOnly) {
  FidoAddress primary{2, 240, 1, 0};
  struct Case {
    const char* file;
    std::vector<std::string> names;
  } cases[] = {
      {"; Generated by another program\n; Sun Dec 13 2026\n\nDefault origin ! Joe Sysop\n1 A.ECHO\n", {"A.ECHO"}},
      {"2:240/1 ! Joe Sysop\n1 A.ECHO\n", {"A.ECHO"}},
      {"1 FIRST.ECHO\n2 SECOND.ECHO\n", {"SECOND.ECHO"}},  // the first line, whatever it holds
      {"; list\n1 A.ECHO\nMy origin ! Sysop\n", {"A.ECHO", "ORIGIN"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> names;
    for (const AreasBbsLine& line : parseAreasBbs(c.file, primary)) {
      if (line.kind == AreasBbsLine::Kind::Area) names.push_back(line.name);
    }
    EXPECT_EQ(names, c.names) << c.file;
  }
}

}  // namespace
}  // namespace orv::editor

namespace orv::editor {
namespace {

// An AREAS.BBS written by Debian's crashmail (crashexport): two comment lines, an empty line and
// "Default origin ! sysop" in front, message-area paths where the boards would stand.
TEST(AreasBbsImport, AListWrittenByCrashexportComesInWhole) {
  ManagerBench bench;
  // The prefs file gives a netmail area and four echo areas, one without a message path, for the
  // external exporter to turn into AREAS.BBS.
  bench.system.dir.writeFile("crashmail.prefs",
                             "SYSOP \"Joe Sysop\"\n"
                             "AKA 2:250/20.0\n"
                             "DOMAIN \"FidoNet\"\n"
                             "NODE 2:250/1.0 \"\" \"\"\n"
                             "NODE 2:250/2.0 \"\" \"\"\n"
                             "NETMAIL \"NETMAIL\" 2:250/20.0 MSG \"/var/spool/ftn/netmail\"\n"
                             "AREA \"BAD\" 2:250/20.0 MSG \"/var/spool/ftn/bad\"\n"
                             "AREA \"FIDO.NEWS\" 2:250/20.0 MSG \"/var/spool/ftn/news\"\n"
                             "EXPORT 2:250/2.0 2:251/5.0 2:250/1.0 2:250/2.1\n"
                             "DESCRIPTION \"News\"\n"
                             "AREA \"FIDO.PASS\" 2:250/20.0\n"
                             "EXPORT 2:250/1.0 2:250/2.0\n"
                             "AREA \"FIDO.JAM\" 2:250/20.0 JAM \"/var/spool/ftn/jam\"\n"
                             "EXPORT 2:250/1.0\n");
  // Without the external exporter the test stops here with that message.
  ASSERT_EQ(runProgram({"crashexport", bench.system.dir.file("crashmail.prefs"), bench.system.dir.file("AREAS.BBS"),
                        "AREASBBS"}),
            0)
      << "crashexport of Debian's crashmail package is needed";
  // Confirms the exported list starts with the origin line the import must not read as an area.
  ASSERT_NE(bench.system.dir.readFile("AREAS.BBS").find("Default origin ! Joe Sysop"), std::string::npos);
  auto run = bench.run("{Timeout}ii" + bench.system.dir.file("AREAS.BBS") + "{Enter}{Snap}x{Esc}{Esc}n");
  ASSERT_EQ(run.status, 0);
  // Each area has a path or "#" where a board would be, so all four come in without a board; the
  // netmail area does not appear. The system was empty, so there is no backup note.
  EXPECT_EQ(closingBox(run), counts({.imported = 4, .withoutBoard = 4}));
  const ConfigRecord& config = bench.build.config();
  // Links are stored sorted with .0 dropped: 2:250/2.0 2:251/5.0 2:250/1.0 2:250/2.1 become
  // 2:250/1, 2:250/2, 2:250/2.1, 2:251/5.
  expectAreaFiles(bench, {imported(config, "BAD", 0), imported(config, "FIDO.JAM", 0, {"2:250/1"}),
                          imported(config, "FIDO.NEWS", 0, {"2:250/1", "2:250/2", "2:250/2.1", "2:251/5"}),
                          imported(config, "FIDO.PASS", 0, {"2:250/1", "2:250/2"})});
}

}  // namespace
}  // namespace orv::editor

namespace orv::editor {
namespace {

// An AREAS.BBS as a tosser's export writes it (the layout of crashmail's crashexport): two
// comment lines and an empty one, "Default origin ! sysop", then per area the message-area path
// (or "#" and the tag for a passthrough area), the tag and the links. The areas there answered
// Y, N and S; a tag too long for a record; and the files compared whole, backups included.
TEST(AreasBbsImport, ATossersListUpdatesTheAreasThereAndKeepsTheOldFiles) {
  ManagerBench bench;
  // LINUX.GENERAL sets many fields away from the defaults, so an update that touched more than its
  // links would show in the comparison.
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .group = 'B', .messages = 4, .exports = {"2:250/1"}})
      .area({.name = "LINUX.GENERAL", .board = 10, .group = 'A', .flags = areaFlag::active | areaFlag::secure,
             .messages = 9, .dupes = 2, .exports = {"2:250/9"}, .comment = "Linux talk", .originLine = "Tux BBS",
             .keepDays = 30, .keepMessages = 500})
      .area({.name = "LOCAL.CHAT", .board = 7, .exports = {"2:250/7"}});
  bench.build.write();
  const std::vector<std::uint8_t> areasBefore = bench.bytes("ORVEX.AR"), indexBefore = bench.bytes("ORVEX.AX");
  const std::string longTag = "A.VERY.LONG.ECHO.TAG.THAT.GOES.ON.AND.ON.BEYOND.FORTY.CHARS.X";
  // 61 characters, well past 40, so the line counts as too long.
  ASSERT_EQ(longTag.size(), 61u);
  std::string list =
      "; Generated by CrashExport 1.7\n"
      "; Sun Dec 13 06:12:34 2026\n"
      "\n"
      "Default origin ! Joe Sysop\n"
      "/var/spool/ftn/bad BAD \n"
      "/var/spool/ftn/msg/fido.news FIDO.NEWS 2:250/3\n"
      "/var/spool/ftn/msg/linux.general LINUX.GENERAL 2:250/1 2:250/2 2:251/5 2:240/1.7\n"
      "#LOCAL.CHAT LOCAL.CHAT 2:250/4\n"
      "#" + longTag + " " + longTag + " 2:250/1\n" +
      "#FIDO.PASS FIDO.PASS 2:250/1 2:251/5\n";
  // FIDO.NEWS: N and another name; LINUX.GENERAL: Y; LOCAL.CHAT: S.
  auto run = importList(bench, list, "nfido.news2{Enter}ys");
  ASSERT_EQ(run.status, 0);
  // Worked counts: BAD, FIDO.NEWS2 and FIDO.PASS are imported, all without a board. LINUX.GENERAL
  // is updated, LOCAL.CHAT is answered, and the long tag is too long.
  EXPECT_EQ(closingBox(run), counts({.imported = 3, .withoutBoard = 3, .updated = 1, .answered = 1, .tooLong = 1,
                                     .backups = true}));

  const ConfigRecord& config = bench.build.config();
  std::vector<AreaRecord> before = bench.build.areaRecords();
  AreaRecord linux = before[1];  // keeps board, comment, group, origin, limits, flags, counters
  // Cleared before refilling, so the old link 2:250/9 must be gone: an update replaces the links
  // rather than adding to them.
  linux.exports = {};
  std::size_t slot = 0;
  for (const char* link : {"2:240/1.7", "2:250/1", "2:250/2", "2:251/5"}) linux.exports[slot++] = SystemBuilder::address(link);
  expectAreaFiles(bench, {imported(config, "BAD", 0), before[0], imported(config, "FIDO.NEWS2", 0, {"2:250/3"}),
                          imported(config, "FIDO.PASS", 0, {"2:250/1", "2:251/5"}), linux, before[2]});
  // The backups hold exactly the bytes from before the import.
  EXPECT_EQ(bench.bytes("ORVEX.AR.BAK"), areasBefore);
  EXPECT_EQ(bench.bytes("ORVEX.AX.BAK"), indexBefore);
}

// Only the lines answered S: nothing changes, so neither the files nor backups are written.
TEST(AreasBbsImport, NothingImportedWritesNothing) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .exports = {"2:250/1"}});
  bench.build.write();
  const std::vector<std::uint8_t> areasBefore = bench.bytes("ORVEX.AR"), indexBefore = bench.bytes("ORVEX.AX");
  auto run = importList(bench, "; list\n12 FIDO.NEWS 2:250/3\n", "s");
  ASSERT_EQ(run.status, 0);
  // Only the answered line is counted, and no backup note is shown.
  EXPECT_EQ(closingBox(run), counts({.answered = 1}));
  EXPECT_EQ(bench.bytes("ORVEX.AR"), areasBefore);
  EXPECT_EQ(bench.bytes("ORVEX.AX"), indexBefore);
  EXPECT_FALSE(bench.exists("ORVEX.AR.BAK"));
  EXPECT_FALSE(bench.exists("ORVEX.AX.BAK"));
}

}  // namespace
}  // namespace orv::editor

namespace orv::editor {
namespace {

// No backup, no import: when ORVEX.AR.BAK cannot be written (a directory stands in its place),
// the areas stay as they were.
TEST(AreasBbsImport, ABackupThatCannotBeWrittenImportsNothing) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .exports = {"2:250/1"}});
  bench.build.write();
  bench.system.dir.makeDirectory("config/ORVEX.AR.BAK");
  const std::vector<std::uint8_t> areasBefore = bench.bytes("ORVEX.AR"), indexBefore = bench.bytes("ORVEX.AX");
  bench.system.dir.writeFile("AREAS.BBS", "; list\n5 NEW.ECHO 2:250/3\n");
  auto run = bench.run("{Timeout}ii" + bench.system.dir.file("AREAS.BBS") + "{Enter}{Snap}x{Esc}{Esc}n");
  ASSERT_EQ(run.status, 0);
  // The import stops with this message before writing either area file.
  EXPECT_NE(run.snap(0).text().find("The area files could not be backed up: nothing imported!"), std::string::npos)
      << run.snap(0).text();
  EXPECT_EQ(bench.bytes("ORVEX.AR"), areasBefore);
  EXPECT_EQ(bench.bytes("ORVEX.AX"), indexBefore);
}

}  // namespace
}  // namespace orv::editor

/*
 * Drives the echo area manager through scripted keys on a ManagerBench and checks the screens it
 * captures and the ORVEX.AR and ORVEX.AX files it leaves, next to direct tests of its helpers:
 * name similarity and closest-area search, export address parsing and sorting, and free-board
 * lists. A second group covers AKA numbers, which refer to 1-based slots of the configuration's
 * address table. While that table is changed but unsaved, EditorSession keeps the start table, and
 * renumberAka, toCurrentNumbers, loadAreas, saveAreas and renumberAreaFiles move between old
 * numbers on disk and new ones in memory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "config/area_files.h"
#include "editor/area_exports.h"
#include "editor/area_find.h"
#include "editor/area_list.h"
#include "editor/area_manager.h"
#include "editor/area_pickers.h"
#include "editor/area_aka_numbers.h"
#include "editor/area_storage.h"
#include "editor/area_view.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "manager_bench.h"
#include "screen_text.h"
#include "tui/desktop.h"

namespace orv::editor {
namespace {

// Screen row and column of a position inside the manager window (rows 2 to 20, bordered).
constexpr int screenRow(int row) { return 3 + row; }
constexpr int screenCol(int col) { return 1 + col; }

// Reads the name field from a snapshot at window row 1, column 13, for area_width::name
// characters, so a short name comes back with trailing spaces.
std::string shownName(const tui::ScreenImage& image) {
  return readable(image.line(screenRow(1))).substr(screenCol(13), area_width::name);
}

TEST(AreaManager, InsOnAFreshSystemAddsTheAreaAndWritesBothFiles) {
  ManagerBench bench;
  // Each {Snap} stores a screen image that run.snap(n) returns in order; e opens the manager, Ins
  // starts a new area whose typed name is stored upper-cased, and F10 saves.
  auto run = bench.run("{Timeout}e{Snap}{Ins}fido.test{Enter}{Enter}Local tests{Enter}{Enter}12{F10}{Snap}{F10}{Esc}n");
  ASSERT_EQ(run.status, 0);
  // The empty manager shows defaults from the sample configuration: origin line, origin address
  // 2:240/1.0 and group ?.
  std::vector<std::string> empty = readableScreen(run.snap(0));
  EXPECT_EQ(empty[2], "+-----------------------------[Echo Area Manager]------------------------------+");
  EXPECT_EQ(empty[4], "| Area Name                                              Active Y              |");
  EXPECT_EQ(empty[6], "| Origin Line The Sample BBS                                                   |");
  EXPECT_EQ(empty[8], "| Board 0        Passthrough N    Secure     N    # Days 0                     |");
  EXPECT_EQ(empty[9], "| Group ?        Tiny-Seens  N    Keep-Seens N    # Msgs 0                     |");
  EXPECT_EQ(empty[11], "| Origin Address 2:240/1.0                                                     |");
  EXPECT_EQ(empty[13], "| Seen-Bys    2:240/1.0                                                        |");
  EXPECT_EQ(empty[23], " F1 Edit  F2 Find  F3 Global  F4 Browse  Ins Add  Del Delete  F10 Save");
  EXPECT_EQ(shownName(run.snap(1)), "FIDO.TEST                               ");

  // The saved area must equal the editor's new-area default with only name, comment and board
  // changed, in both files.
  AreaRecord expected = newAreaRecord(bench.build.config());
  setFieldText(expected.areaName, "FIDO.TEST");
  setFieldText(expected.comment, "Local tests");
  expected.board = 12;
  expectAreaFiles(bench, {expected});
}

TEST(AreaManager, EscAndDiscardOnASystemWithoutIndexWritesTheAreasAsRead) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .messages = 30}).area({.name = "AREA.B", .board = 3});
  bench.build.write();
  // Without ORVEX.AX the counters read as zero, so the 30 messages given to FIDO.NEWS are not
  // written back and no statistics period is set.
  std::filesystem::remove(bench.system.dir.file("config/ORVEX.AX"));
  // The edit is discarded with Esc d, then leaving with y writes the list as it was read.
  auto run = bench.runWithoutWriting("{Timeout}e{F1}{Enter}{Enter}Changed{F10}{Esc}d{Esc}y");
  ASSERT_EQ(run.status, 0);
  std::vector<AreaRecord> expected = bench.build.areaRecords();
  expected[0].statMessages = 0;  // without an index there are no counters
  expectAreaFiles(bench, expected);
  EXPECT_EQ(bench.build.readConfig().statsResetTime, 0u);  // nor a statistics period
}

TEST(AreaManager, LeavingWithoutChangesWritesNothing) {
  ManagerBench bench;
  bench.build.area({.name = "FIDO.NEWS", .board = 12, .messages = 30});
  bench.build.write();
  // A broken last record shows that the file was not rewritten.
  std::vector<std::uint8_t> areas = bench.bytes("ORVEX.AR");
  // Ten extra 0xEE bytes form a broken trailing record that would vanish if the manager rewrote
  // the file.
  areas.resize(areas.size() + 10, 0xEE);
  bench.system.dir.writeFile("config/ORVEX.AR", areas);
  // Moving around and saving with F10 but answering n, or discarding and leaving, must both leave
  // the bytes as they were.
  for (const char* keys : {"{Timeout}e{Down}{Up}{End}{Home}{F10}{Esc}n", "{Timeout}e{Esc}d{Esc}n"}) {
    ASSERT_EQ(bench.runWithoutWriting(keys).status, 0);
    EXPECT_EQ(bench.bytes("ORVEX.AR"), areas) << keys;
  }
}

TEST(AreaManager, AnEditRemovesTheAutoAddedMarkEvenWhenDiscarded) {
  // F1 alone marks the area edited: saved with F10 or discarded with Esc d, the autoAdded flag is
  // gone and only active remains.
  for (const char* edit : {"{F1}{F10}", "{F1}{Esc}d"}) {
    ManagerBench bench;
    bench.build.area({.name = "NEW.ECHO", .board = 5, .flags = areaFlag::active | areaFlag::autoAdded, .messages = 4});
    auto run = bench.run(std::string("{Timeout}e{Snap}") + edit + "{Snap}{F10}{Esc}n");
    ASSERT_EQ(run.status, 0);
    // Before the edit the window's bottom row shows the [Auto-Added] tag; after it the row is
    // blank.
    EXPECT_EQ(readable(run.snap(0).line(screenRow(16))).substr(screenCol(65)), "[Auto-Added] |") << edit;
    EXPECT_EQ(readable(run.snap(1).line(screenRow(16))), "|                                                                              |") << edit;
    std::vector<AreaRecord> expected = bench.build.areaRecords();
    expected[0].areaFlags = areaFlag::active;
    expectAreaFiles(bench, expected);
  }
}

TEST(AreaManager, ANameOrBoardAnotherAreaHasIsRefused) {
  ManagerBench bench;
  bench.build.area({.name = "A.ECHO", .board = 1}).area({.name = "B.ECHO", .board = 2});
  // On B.ECHO: the name A.ECHO, then (discarded) the board 1.
  auto run = bench.run(
      "{Timeout}e{Down}{F1}{Home}A{F10}{Snap}x{Esc}d"
      "{F1}{Enter}{Enter}{Enter}{Enter}1{F10}{Snap}x{Esc}d{F10}{Esc}n");
  ASSERT_EQ(run.status, 0);
  // Both edits are discarded after their refusals, so the stored records stay as built.
  EXPECT_NE(run.snap(0).text().find("Area name already defined"), std::string::npos);
  EXPECT_NE(run.snap(1).text().find("Board number already defined"), std::string::npos);
  expectAreaFiles(bench, bench.build.areaRecords());
}

TEST(AreaManager, FindEchoMakesTechEchoCurrent) {
  ManagerBench bench;
  bench.build.area({.name = "OTHER", .board = 1}).area({.name = "TECH.ECHO", .board = 2});
  // F2 takes a search text and makes the closest area current; F2 then Esc keeps the current one.
  auto run = bench.run("{Timeout}e{Snap}{F2}ECHO{Enter}{Snap}{F2}other{Enter}{Snap}{F2}{Esc}{Snap}{F10}{Esc}n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(trimmedRight(shownName(run.snap(0))), "OTHER");
  EXPECT_EQ(trimmedRight(shownName(run.snap(1))), "TECH.ECHO");
  EXPECT_EQ(trimmedRight(shownName(run.snap(2))), "OTHER");
  EXPECT_EQ(trimmedRight(shownName(run.snap(3))), "OTHER");
}

TEST(AreaFind, SimilarityScoreAndClosestArea) {
  struct Case {
    const char* name;
    const char* text;
    long score;
  } cases[] = {
      {"TECH.ECHO", "ECHO", 11}, {"OTHER", "ECHO", 3}, {"ABC", "abc", 6}, {"ABC", "ABC", 9}, {"AB", "XYZ", -1},
      {"FIDO", "", -4},
  };
  // Case counts (abc scores 6 against ABC, ABC itself 9), and an empty text or one sharing no
  // letters scores below zero.
  for (const auto& c : cases) EXPECT_EQ(similarityScore(c.name, c.text), c.score) << c.name << " " << c.text;

  ConfigRecord config;
  AreaList areas(config);
  std::vector<AreaRecord> records(4);
  setFieldText(records[0].areaName, "OTHER");
  setFieldText(records[1].areaName, "AB.ECHO");
  setFieldText(records[2].areaName, "XY.ECHO");
  setFieldText(records[3].areaName, "ECHO.TECH");
  areas.assign(records, config);
  // closestArea returns the area with the highest score, the first of equal ones, and the first
  // area when no name scores above zero.
  EXPECT_EQ(areaName(closestArea(areas, "ECHO")->record), "ECHO.TECH");  // the same start counts too
  EXPECT_EQ(areaName(closestArea(areas, ".ECHO")->record), "AB.ECHO");   // ties: the first
  EXPECT_EQ(areaName(closestArea(areas, "XY.ECHO")->record), "XY.ECHO");
  EXPECT_EQ(areaName(closestArea(areas, "Q")->record), "OTHER");  // no score above 0
}

TEST(AreaManager, ExportTextsAreCompletedFromTheOriginAddress) {
  struct Case {
    std::uint8_t origin;
    const char* keys;
    std::vector<std::string> exports;
  } cases[] = {
      {1, "250/12{Enter}.5{Enter}12{F10}", {"2:240/1.5", "2:240/12", "2:250/12"}},
      {2, ".5{Enter}{Enter}3:1/1{Enter}12{F10}", {"2:240/2.5", "2:240/12", "3:1/1"}},
      {1, "250/12{PgDn}{Snap}2:240/12{Ctrl-Home}{Down}250/12{F10}", {"2:240/12", "2:250/12"}},
      {1, "250/12{Esc}", {"2:280/1"}},
  };
  // Each case types into the export list of FIDO.NEWS, whose origin AKA decides which address
  // short texts are completed from: with AKA 1 (2:240/1), ".5" becomes 2:240/1.5, "12" 2:240/12
  // and "250/12" 2:250/12. The saved list comes out sorted, and Esc keeps the list as built.
  for (const auto& c : cases) {
    ManagerBench bench;
    bench.build.area({.name = "FIDO.NEWS", .board = 12, .messages = 3, .exports = {"2:280/1"}});
    // The origin AKA is set in the builder's record before run writes the files.
    bench.build.areaRecords()[0].originAka = c.origin;
    // The existing entry is typed over on the first page.
    auto run = bench.run(std::string("{Timeout}e{F1}{F3}") + c.keys + "{F10}{F10}{Esc}n");
    ASSERT_EQ(run.status, 0) << c.keys;
    AreaRecord expected = bench.build.areaRecords()[0];
    // All 60 entries are replaced, so every entry not typed must end up unused.
    expected.exports = {};
    for (size_t i = 0; i < c.exports.size(); ++i) expected.exports[i] = SystemBuilder::address(c.exports[i]);
    expectAreaFiles(bench, {expected});
  }
}

TEST(AreaExports, ParsingAndSorting) {
  FidoAddress origin{2, 240, 1, 0};
  struct Case {
    const char* text;
    FidoAddress expected;
  } cases[] = {
      {"250/12", {2, 250, 12, 0}}, {".5", {2, 240, 1, 5}}, {"12", {2, 240, 12, 0}}, {"12.3", {2, 240, 12, 3}},
      {"3:1/2.4", {3, 1, 2, 4}},   {"", {}},               {"  ", {}},              {"250/12 junk", {2, 250, 12, 0}},
  };
  // Texts are completed from the origin 2:240/1: ".5" keeps zone, net and node, "12" keeps zone
  // and net, "250/12" keeps the zone; blank text gives the zero address and text after a whole
  // address is ignored.
  for (const auto& c : cases) EXPECT_EQ(parseExportText(c.text, origin), c.expected) << c.text;

  std::array<FidoAddress, 60> exports{};
  exports[0] = {2, 250, 12, 0};
  exports[2] = {1, 1, 1, 0};
  exports[3] = {2, 250, 12, 0};
  exports[59] = {2, 240, 1, 5};
  // Sorting moves the used entries to the front in ascending order and keeps 2:250/12 only once,
  // leaving the rest zero.
  sortExports(exports);
  std::array<FidoAddress, 60> expected{};
  expected[0] = {1, 1, 1, 0};
  expected[1] = {2, 240, 1, 5};
  expected[2] = {2, 250, 12, 0};
  EXPECT_EQ(exports, expected);
}

TEST(AreaManager, TheBoardPickerOffersOnlyFreeBoards) {
  ManagerBench bench;
  ConfigRecord& config = bench.build.config();
  config.badBoard = 1;
  config.dupeBoard = 2;
  config.netmailBoards[0] = 3;
  bench.build.area({.name = "A.ECHO", .board = 0}).area({.name = "B.ECHO", .board = 4});
  // F4 opens the board list; Down then Enter picks its second entry, 5.
  auto run = bench.run("{Timeout}e{F1}{F4}{Snap}{Down}{Enter}{F10}{F10}{Esc}n");
  ASSERT_EQ(run.status, 0);
  const auto& list = run.snap(0);
  std::vector<std::string> shown;
  // Boards 1 to 3 are the bad, dupe and netmail boards and 4 belongs to B.ECHO, so the list starts
  // 0, 5, 6, 7; 0 stays because the edited area itself uses it.
  for (int row = 4; row <= 7; ++row) shown.push_back(trimmed(readable(list.line(row)).substr(46, 5)));
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "5", "6", "7"}));
  EXPECT_EQ(readable(list.line(23)), "   Select a board number from the list");
  std::vector<AreaRecord> expected = bench.build.areaRecords();
  expected[0].board = 5;
  expected[0].areaFlags = areaFlag::active;
  expectAreaFiles(bench, expected);
}

TEST(AreaPickers, FreeBoardsLeaveOutTheSystemBoardsAndThoseOfOtherAreas) {
  ConfigRecord config;
  config.badBoard = 200;
  config.dupeBoard = 9;
  config.netmailBoards = {7, 0, 8};
  AreaList areas(config);
  std::vector<AreaRecord> records(2);
  setFieldText(records[0].areaName, "ONE");
  records[0].board = 10;
  setFieldText(records[1].areaName, "TWO");
  records[1].board = 11;
  areas.assign(records, config);
  // The list runs from 0 to 199, so the bad board 200 lies outside it; the netmail entry 0 removes
  // nothing, the edited area's board 10 stays and the other area's 11 is left out.
  std::vector<std::uint8_t> boards = freeBoards(config, areas, areas.begin(), 10);
  std::vector<std::uint8_t> expected;
  for (int board = 0; board < 200; ++board) {
    if (board != 7 && board != 8 && board != 9 && board != 11) expected.push_back(static_cast<std::uint8_t>(board));
  }
  EXPECT_EQ(boards, expected);
}

// STAT clears the counters while the manager is open, or the mail processor counts more
// messages: saving keeps what ORVEX.AX holds then, not what was read.
TEST(AreaManager, CountersChangedWhileTheManagerIsOpenAreKept) {
  struct Case {
    const char* name;
    std::uint16_t chatMessages, newsMessages, newsDupes;
  } cases[] = {{"stat", 0, 0, 0}, {"tossed", 11, 35, 3}};
  for (const auto& c : cases) {
    ManagerBench bench;
    // The statistics period starts an hour before the sample clock.
    bench.build.config().statsResetTime = static_cast<std::uint32_t>(SampleSystem::defaultNow - 3600);
    bench.build.area({.name = "LOCAL.CHAT", .board = 7, .messages = 10})
        .area({.name = "FIDO.NEWS", .board = 12, .messages = 30, .dupes = 2});
    // Runs once the screen shows "F1 Edit", while the manager holds the areas in memory: either
    // the STAT command clears the counters or a second builder rewrites the files with new counts.
    auto whileOpen = [&] {
      if (std::string(c.name) == "stat") {
        EXPECT_EQ(bench.system.orvtools({"STAT"}).status, 0);
        return;
      }
      SystemBuilder later(bench.system.configDir(), bench.build.config());
      later.area({.name = "LOCAL.CHAT", .board = 7, .messages = c.chatMessages})
          .area({.name = "FIDO.NEWS", .board = 12, .messages = c.newsMessages, .dupes = c.newsDupes})
          .write();
    };
    auto run = bench.run("{Timeout}e{F1}{Enter}{Enter}Chat{F10}{F10}{Esc}n", "F1 Edit", whileOpen);
    ASSERT_EQ(run.status, 0) << c.name;
    if (std::string(c.name) == "stat") {
      // STAT must have run for real, which its log file shows.
      EXPECT_TRUE(bench.exists("ECHOSTAT.LOG"));
    }
    std::vector<AreaRecord> records = bench.build.areaRecords();
    // The records are expected in name order, FIDO.NEWS before LOCAL.CHAT, with the edited comment
    // and the counters as they stood on disk at the save.
    AreaRecord news = records[1], chat = records[0];
    setFieldText(chat.comment, "Chat");
    chat.statMessages = c.chatMessages;
    news.statMessages = c.newsMessages;
    news.statDupes = c.newsDupes;
    expectAreaFiles(bench, {news, chat});  // the edited area moved to its place by name
  }
}

// A session without screen whose address table was 2:240/1 to 2:240/n at start.
struct AkaBench {
  // Only the start table is filled: 2:240/n goes into slot n - 1, so AKA n means 2:240/n; each
  // test sets the current table itself.
  explicit AkaBench(std::uint16_t startCount) {
    for (std::uint16_t n = 1; n <= startCount; ++n) session.startAddresses[n - 1u] = {2, 240, n, 0};
  }
  tui::VirtualScreen screen;
  tui::Desktop desktop{screen};
  EditorSession session{desktop};
};

TEST(AreaStorage, RenumberAkaFollowsMovedAddressesAndDropsDeletedOnes) {
  AkaBench bench(3);
  EditorSession& session = bench.session;
  session.config.addresses[0] = {2, 240, 1, 0};
  session.config.addresses[1] = {2, 240, 3, 0};  // 2:240/2 deleted, 2:240/3 moved up
  // renumberAka maps a start-table number to the current slot of the same address: 3 (2:240/3) now
  // sits in slot 2. Old slot 2 now holds another old address, so 2 becomes 0; 0 and 17, beyond the
  // table, also give 0.
  EXPECT_EQ(renumberAka(session, 1), 1);
  EXPECT_EQ(renumberAka(session, 2), 0);
  EXPECT_EQ(renumberAka(session, 3), 2);
  EXPECT_EQ(renumberAka(session, 0), 0);
  EXPECT_EQ(renumberAka(session, 17), 0);
  session.config.addresses[1] = {2, 240, 7, 0};  // 2:240/2 edited in place, 2:240/3 deleted
  // When the address now in the old slot is new to the start table, the slot counts as edited and
  // keeps its number; 2:240/3, now gone, gives 0.
  EXPECT_EQ(renumberAka(session, 2), 2);
  EXPECT_EQ(renumberAka(session, 3), 0);
}

// While the address table is changed but not saved, the areas are numbered after the new table
// in memory and after the old one in the files; the final save renumbers the files. An address
// the old table lacks in a slot of its own is kept by the session until then.
// Two areas that refer to the addresses 2:240/1 to 2:240/3 of the bench, written to disk.
std::vector<AreaRecord>& writeAreasWithAddressNumbers(ManagerBench& bench) {
  // A.ECHO uses origin AKA 3 with seen-bys 1 and 3, B.ECHO origin 2 with seen-bys 2 and 3; the
  // builder's records are returned by reference so tests derive expectations from them.
  bench.build.area({.name = "A.ECHO", .board = 1}).area({.name = "B.ECHO", .board = 2});
  std::vector<AreaRecord>& records = bench.build.areaRecords();
  records[0].originAka = 3;
  records[0].seenByAkas = {1, 3};
  records[1].originAka = 2;
  records[1].seenByAkas = {2, 3};
  bench.build.write();
  return records;
}

TEST(AreaStorage, FilesKeepTheOldNumbersUntilTheFinalSave) {
  ManagerBench bench;
  const std::vector<AreaRecord>& records = writeAreasWithAddressNumbers(bench);
  // Kept to show that no save in this test rewrites the index.
  const std::vector<std::uint8_t> indexBefore = bench.bytes("ORVEX.AX");

  tui::VirtualScreen screen;
  tui::Desktop desktop(screen);
  EditorSession session(desktop);
  session.configDirectory = bench.system.configDir();
  session.config = bench.build.config();
  // The start table is the table as read; the changes below form the unsaved new table.
  session.startAddresses = session.config.addresses;
  // The address form deleted 2:240/2 (2:240/3 moved up) and added 2:240/9.
  session.config.addresses[1] = {2, 240, 3, 0};
  session.config.addresses[2] = {2, 240, 9, 0};
  session.addressesChanged = true;

  AreaList areas(session.config);
  // Loading renumbers in memory: A's origin 3 becomes 2 and seen-bys {1, 3} become {1, 2}; B's
  // origin 2, deleted, becomes 0 and its seen-bys {2, 3} keep only 3, as 2.
  loadAreas(session, areas, false);
  AreaRecord& a = areas.begin()->record;
  AreaRecord& b = std::next(areas.begin())->record;
  EXPECT_EQ(a.originAka, 2);
  EXPECT_EQ(a.seenByAkas, (std::array<std::uint8_t, 16>{1, 2}));
  EXPECT_EQ(b.originAka, 0);
  EXPECT_EQ(b.seenByAkas, (std::array<std::uint8_t, 16>{2}));
  b.originAka = 3;  // 2:240/9, which the old table has no number for
  // The save writes old numbers: B's new origin 3 has no old number and is written as 0, its
  // seen-by 2 goes back to 3, and A comes out as read.
  ASSERT_TRUE(saveAreas(session, areas));

  std::vector<AreaRecord> onDisk = records;
  onDisk[1].originAka = 0;
  onDisk[1].seenByAkas = {3};
  EXPECT_EQ(bench.bytes("ORVEX.AR"), encodeAreaRecords(onDisk));
  EXPECT_EQ(bench.bytes("ORVEX.AX"), indexBefore);

  std::string error;
  // The final renumbering writes the new numbers, and B's origin 2:240/9, kept by the session
  // since the save, comes back as 3.
  ASSERT_TRUE(renumberAreaFiles(session, error)) << error;
  std::vector<AreaRecord> saved = records;
  saved[0].originAka = 2;
  saved[0].seenByAkas = {1, 2};
  saved[1].originAka = 3;
  saved[1].seenByAkas = {2};
  EXPECT_EQ(bench.bytes("ORVEX.AR"), encodeAreaRecords(saved));
  EXPECT_EQ(bench.bytes("ORVEX.AX"), indexBefore);
}

TEST(AreaStorage, NumbersBehindTheFirstZeroStayAndTheSeenBysAreSorted) {
  AkaBench bench(4);
  EditorSession& session = bench.session;
  // 2:240/2 removed, 2:240/3 moved to 2, 2:240/1 swapped places with a new address.
  session.config.addresses = {};
  session.config.addresses[0] = {2, 240, 7, 0};
  session.config.addresses[1] = {2, 240, 3, 0};
  session.config.addresses[2] = {2, 240, 1, 0};
  session.config.addresses[3] = {2, 240, 4, 0};
  AreaRecord record;
  record.originAka = 3;
  record.seenByAkas = {1, 3, 2, 0, 4};  // behind the first 0 nothing counts
  AreaRecord unchanged = record;
  // With addressesChanged false the record is left exactly as it was.
  toCurrentNumbers(session, record);
  EXPECT_EQ(encodeAreaRecord(record), encodeAreaRecord(unchanged));  // the table is not marked changed
  session.addressesChanged = true;
  // Old 1 is now slot 3 and old 3 slot 2, so origin 3 becomes 2; seen-bys 1, 3 and 2 become 3, 2
  // and 0, the 4 behind the first zero is kept, and the sorted result is {2, 3, 4}.
  toCurrentNumbers(session, record);
  EXPECT_EQ(record.originAka, 2);
  EXPECT_EQ(record.seenByAkas, (std::array<std::uint8_t, 16>{2, 3, 4}));
}

}  // namespace
}  // namespace orv::editor

namespace orv::editor {
namespace {

TEST(AreaManager, NumbersTooLargeForTheirFieldsAreRefused) {
  ManagerBench bench;
  bench.build.area({.name = "A.ECHO", .board = 1});
  // Board, days and messages first get values too large for them; after each refusal x and an
  // accepted value follow: 5, 30 and 65535.
  auto run = bench.run(
      "{Timeout}e{F1}{Enter}{Enter}{Enter}{Enter}201{Enter}{Snap}x5{Enter}{Snap}{Enter}{Enter}300{Enter}{Snap}x30{Enter}"
      "{Enter}{Enter}{Enter}70000{F10}{Snap}x65535{F10}{F10}{Esc}n");
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.snap(0).text().find("Board Number too large!"), std::string::npos);
  // After the board changes to 5 the Passthrough field shows N.
  EXPECT_EQ(readable(run.snap(1).line(screenRow(5))).substr(screenCol(28), 1), "N");  // board 5: no passthrough
  EXPECT_NE(run.snap(2).text().find("Number of days too large!"), std::string::npos);
  EXPECT_NE(run.snap(3).text().find("Number of messages too large!"), std::string::npos);
  std::vector<AreaRecord> expected = bench.build.areaRecords();
  expected[0].board = 5;
  // Only the values typed after each refusal are saved; 65535 is the largest value a two-byte
  // keepMessages holds.
  expected[0].keepDays = 30;
  expected[0].keepMessages = 65535;
  expectAreaFiles(bench, expected);
}

}  // namespace
}  // namespace orv::editor

namespace orv::editor {
namespace {

// AKA 1 (2:240/2) emptied in the address form, then the area manager opened and left: N to the
// save question leaves all four files as they were; Y writes the new table and renumbers the
// areas.
TEST(AreaManager, AddressNumbersFollowTheAddressFormOnlyWhenItIsSaved) {
  // Each answer gets a fresh bench with one node and the two areas, and all four files are kept to
  // compare against.
  for (const char* answer : {"n", "y"}) {
    ManagerBench bench;
    bench.build.node({.address = "2:240/5", .password = "SECRET", .groups = "A"});
    const std::vector<AreaRecord>& records = writeAreasWithAddressNumbers(bench);
    std::map<std::string, std::vector<std::uint8_t>> before;
    for (const char* name : {"ORVEX.CF", "ORVEX.AR", "ORVEX.AX", "ORVEX.ND"}) before[name] = bench.bytes(name);
    auto run = bench.runWithoutWriting(std::string("{Timeout}gs{Down}{Down}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}") +
                                       "{F10}{Esc}e{Snap}{F10}n{F10}{Esc}" + answer);
    ASSERT_EQ(run.status, 0);
    // In memory A.ECHO's origin AKA 3 already shows the address now in its slot, 2:240/3.
    EXPECT_EQ(readable(run.snap(0).line(screenRow(8))).substr(0, 26), "| Origin Address 2:240/3.0");
    std::vector<AreaRecord> expected = records;
    // With y the configuration and ORVEX.AR take the new numbers, traced as in
    // FilesKeepTheOldNumbersUntilTheFinalSave; with n both stay as read.
    if (std::string(answer) == "y") {
      expected[0].originAka = 2;
      expected[0].seenByAkas = {1, 2};
      expected[1].originAka = 0;
      expected[1].seenByAkas = {2};
      EXPECT_EQ(bench.build.readConfig().addresses[1], (FidoAddress{2, 240, 3, 0}));
    } else {
      EXPECT_EQ(bench.bytes("ORVEX.CF"), before["ORVEX.CF"]);
      EXPECT_EQ(bench.bytes("ORVEX.AR"), before["ORVEX.AR"]);
    }
    EXPECT_EQ(bench.bytes("ORVEX.AR"), encodeAreaRecords(expected)) << answer;
    // Neither answer rewrites the index or the node list.
    EXPECT_EQ(bench.bytes("ORVEX.AX"), before["ORVEX.AX"]) << answer;
    EXPECT_EQ(bench.bytes("ORVEX.ND"), before["ORVEX.ND"]) << answer;
  }
}

}  // namespace
}  // namespace orv::editor

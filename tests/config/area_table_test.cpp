/*
 * Exercises AreaTable, which loads the index ORVEX.AX into slots and keeps a current slot. It
 * reads a record from ORVEX.AR only when a lookup or walk reaches that slot. firstArea(),
 * nextArea(), findAreaByBoard() and findAreaByName() move the current slot and fill the record
 * passed in. markAreaPosition() and returnToMark() save and restore a position, and
 * sortAreaTable() reorders the slots. The deactivate and delete calls rewrite one record's flags,
 * and closeAreaTable() writes the index back in slot order. failOnAreaLoadResult() turns load
 * results into fatal exits, observed through ProgramExit and ConsoleCapture.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "config/area_table.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "platform/console.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// Five areas in record order; FIDO.NEWS is inactive and DELETED.AREA is deleted.
struct AreaTableTest : ::testing::Test {
  SampleSystem system;
  SystemBuilder build{system};
  AreaTable table;
  AreaRecord record;

  // Each test starts from these five areas; changes to the builder take effect only through
  // load(), which writes the files.
  void SetUp() override {
    build.area({.name = "LOCAL.CHAT", .board = 7, .group = 'B'})
        .area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .flags = 0})
        .area({.name = "_UNDERSCORE", .board = 3, .group = 'C'})
        .area({.name = "DELETED.AREA", .board = 9, .group = 'A', .flags = areaFlag::active | areaFlag::deleted})
        .area({.name = "ALPHA", .board = 200, .group = 'B'});
  }
  void load() {
    build.write();
    ASSERT_EQ(table.loadAreaTable(system.configDir()), 0);
  }
  std::string currentName() { return fieldText(table.currentEntry().areaName); }
};

TEST_F(AreaTableTest, LoadResults) {
  struct Case {
    const char* what;
    std::function<void(SystemBuilder&)> damage;
    int result;
    int count;
  } cases[] = {
      {"whole files", [](SystemBuilder&) {}, 0, 5},
      {"no ORVEX.AX", [](SystemBuilder& b) { std::filesystem::remove(b.configPath("ORVEX.AX")); }, 247, 0},
      {"no ORVEX.AR", [](SystemBuilder& b) { std::filesystem::remove(b.configPath("ORVEX.AR")); }, 247, 0},
      {"empty ORVEX.AX", [](SystemBuilder& b) { std::filesystem::resize_file(b.configPath("ORVEX.AX"), 0); }, 245, 0},
      {"53 bytes", [](SystemBuilder& b) { std::filesystem::resize_file(b.configPath("ORVEX.AX"), 53); }, 245, 0},
      {"100 bytes", [](SystemBuilder& b) { std::filesystem::resize_file(b.configPath("ORVEX.AX"), 100); }, 0, 1},
  };
  // Each case rewrites whole files before damaging them and loads into a new table, so the cases
  // do not affect one another.
  for (const auto& c : cases) {
    build.write();
    c.damage(build);
    AreaTable fresh;
    // A missing file of either kind gives 247, and an index without a whole entry gives 245; 53
    // bytes hold no entry and 100 hold one, so an entry is longer than 53 bytes and at most 100.
    EXPECT_EQ(fresh.loadAreaTable(system.configDir()), c.result) << c.what;
    EXPECT_EQ(fresh.count(), c.count) << c.what;
  }
}

TEST(AreaTableLoad, FailedLoadsBecomeTheirFatalErrors) {
  struct Case {
    int result;
    int status;
    const char* out;
  } cases[] = {
      {245, 245, "\n\n   *** ERROR ***    Areas file not found ->\n                    ORVEX.AR\n"},
      {247, 247, "\n\n   *** ERROR ***    Error opening this file ->\n                    ORVEX.AR\n"},
      {248, 248, "\n\n   *** ERROR ***    Error reading this file ->\n                    ORVEX.AR\n"},
      {244, 244, "\n\n   *** ERROR ***    Configuration file not found ->\n                    ORVEX.CF\n"},
      {246, 246, "\n\n   *** ERROR ***    Nodes file not found ->\n                    ORVEX.ND\n"},
      {253, 253, "\n\n   *** ERROR ***    Memory allocation error\n                    \n"},
      {17, 255, "\n\n   *** ERROR ***    Unknown error\n                    \n"},
  };
  // Codes 244 to 253 listed here exit with their own number; 17, which is not among them, exits
  // with 255 and the unknown-error text.
  for (const auto& c : cases) {
    ConsoleCapture capture;
    try {
      failOnAreaLoadResult(c.result);
      // The call must not return for a non-zero result.
      ADD_FAILURE() << c.result << " returned";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, c.status);
    }
    EXPECT_EQ(capture.out(), c.out);
  }
  ConsoleCapture capture;
  // Result 0 returns without printing anything.
  failOnAreaLoadResult(0);
  EXPECT_EQ(capture.out(), "");
}

TEST_F(AreaTableTest, FirstAndNextVisitEverySlotWhateverItsFlags) {
  load();
  EXPECT_TRUE(table.firstArea(record));
  std::vector<std::string> seen{fieldText(record.areaName)};
  // nextArea() returns true for the inactive FIDO.NEWS and for the deleted DELETED.AREA alike.
  while (table.nextArea(record)) {
    seen.push_back(fieldText(record.areaName));
    EXPECT_EQ(currentName(), seen.back());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"LOCAL.CHAT", "FIDO.NEWS", "_UNDERSCORE", "DELETED.AREA", "ALPHA"}));
  // On the last slot nothing moves.
  EXPECT_FALSE(table.nextArea(record));
  EXPECT_EQ(table.index(), 4);
  EXPECT_EQ(currentName(), "ALPHA");
}

TEST_F(AreaTableTest, FirstAreaReportsAnInactiveFirstRecordButReadsIt) {
  // Flags 0 make the first record inactive.
  build.areaRecords()[0].areaFlags = 0;
  load();
  // The call reports false, yet the record is filled and slot 0 is current, so a walk can continue
  // from it.
  EXPECT_FALSE(table.firstArea(record));
  EXPECT_EQ(fieldText(record.areaName), "LOCAL.CHAT");
  EXPECT_EQ(table.index(), 0);
  EXPECT_TRUE(table.nextArea(record));
  EXPECT_EQ(fieldText(record.areaName), "FIDO.NEWS");
}

TEST_F(AreaTableTest, FindByBoard) {
  load();
  struct Case {
    std::uint8_t board;
    bool found;
    int index;
  } cases[] = {
      {3, true, 2}, {200, true, 4}, {12, false, 0} /* inactive */, {9, true, 3} /* deleted but active */,
      {55, false, 0}, {0, false, 0},
  };
  // Board 12 belongs to the inactive FIDO.NEWS and is not found; board 9 is found because
  // DELETED.AREA keeps its active flag; every miss leaves slot 0 current.
  for (const auto& c : cases) {
    table.firstArea(record);
    table.nextArea(record);  // away from the first slot, so a failure visibly returns there
    EXPECT_EQ(table.findAreaByBoard(c.board, record), c.found) << int(c.board);
    EXPECT_EQ(table.index(), c.index) << int(c.board);
    if (c.found) {
      EXPECT_EQ(record.board, c.board);
    }
  }
}

TEST_F(AreaTableTest, FindByBoardKeepsTheCurrentSlotBeforeSearching) {
  // A sixth area, in slot 5, shares board 7 with slot 0.
  build.area({.name = "SECOND.ON.7", .board = 7, .group = 'B'});
  load();
  // The first slot with board 7 is found by a search ...
  table.findAreaByBoard(200, record);
  ASSERT_TRUE(table.findAreaByBoard(7, record));
  EXPECT_EQ(fieldText(record.areaName), "LOCAL.CHAT");
  // ... but a current slot with the board is kept.
  while (table.nextArea(record)) {
  }
  ASSERT_EQ(currentName(), "SECOND.ON.7");
  // Slot 5 is current and has board 7, so it is returned instead of slot 0.
  ASSERT_TRUE(table.findAreaByBoard(7, record));
  EXPECT_EQ(fieldText(record.areaName), "SECOND.ON.7");
  EXPECT_EQ(table.index(), 5);
}

TEST_F(AreaTableTest, FindByNameIgnoresCase) {
  load();
  struct Case {
    const char* name;
    bool found;
    int index;
  } cases[] = {
      {"alpha", true, 4}, {"_underscore", true, 2}, {"Local.Chat", true, 0}, {"fido.news", false, 0},
      {"ALPH", false, 0}, {"", false, 0},
  };
  // Matching ignores case but needs the whole name: "ALPH" misses ALPHA, and the inactive
  // FIDO.NEWS is found under no case.
  for (const auto& c : cases) {
    table.firstArea(record);
    table.nextArea(record);
    EXPECT_EQ(table.findAreaByName(c.name, record), c.found) << c.name;
    EXPECT_EQ(table.index(), c.index) << c.name;
  }
}

TEST_F(AreaTableTest, ReturnToMarkContinuesBehindTheRememberedSlot) {
  load();
  table.firstArea(record);
  table.nextArea(record);
  table.nextArea(record);
  // The call returns the slot it saved, here 2.
  EXPECT_EQ(table.markAreaPosition(), 2);
  ASSERT_TRUE(table.findAreaByName("LOCAL.CHAT", record));
  // The saved slot is still 2 after the search moved to slot 0.
  EXPECT_EQ(table.returnToMark(), 2);
  EXPECT_EQ(currentName(), "LOCAL.CHAT");  // the current slot waits for the next move
  // The walk resumes behind slot 2, so the next record comes from slot 3.
  ASSERT_TRUE(table.nextArea(record));
  EXPECT_EQ(fieldText(record.areaName), "DELETED.AREA");
}

TEST_F(AreaTableTest, SortsByNameBoardAndGroup) {
  load();
  auto order = [&]() {
    std::vector<std::string> names;
    for (int slot = 0; slot < table.count(); ++slot) names.push_back(fieldText(table.entryAt(slot).areaName));
    return names;
  };
  table.findAreaByName("ALPHA", record);
  table.sortAreaTable(areaSortKey::name);
  // '_' (0x5F) sorts after the upper-case letters (0x41 to 0x5A).
  EXPECT_EQ(order(), (std::vector<std::string>{"ALPHA", "DELETED.AREA", "FIDO.NEWS", "LOCAL.CHAT", "_UNDERSCORE"}));
  // After the name sort, slot 0 is current, and it now holds ALPHA.
  EXPECT_EQ(table.index(), 0);
  EXPECT_EQ(currentName(), "ALPHA");
  table.sortAreaTable(areaSortKey::board);
  // Boards ascend: 3, 7, 9, 12, 200.
  EXPECT_EQ(order(), (std::vector<std::string>{"_UNDERSCORE", "LOCAL.CHAT", "DELETED.AREA", "FIDO.NEWS", "ALPHA"}));
  table.sortAreaTable(areaSortKey::group);
  auto byGroup = order();
  std::vector<char> groups;
  for (int slot = 0; slot < table.count(); ++slot) groups.push_back(table.entryAt(slot).group);
  // Only the group letters are checked; the order inside a group is not.
  EXPECT_EQ(groups, (std::vector<char>{'A', 'A', 'B', 'B', 'C'}));
  // Lookups follow the new order.
  ASSERT_TRUE(table.findAreaByBoard(3, record));
  // Board 3 belongs to group C, which is now the last slot, 4.
  EXPECT_EQ(table.index(), 4);
}

TEST_F(AreaTableTest, NameSortFoldsOnlyAsciiLetters) {
  build.area({.name = "alpha.lower", .board = 20});
  load();
  table.sortAreaTable(areaSortKey::name);
  EXPECT_EQ(fieldText(table.entryAt(0).areaName), "ALPHA");
  // Folded, "alpha.lower" compares as "ALPHA.LOWER", which follows its prefix "ALPHA".
  EXPECT_EQ(fieldText(table.entryAt(1).areaName), "alpha.lower");
  // _UNDERSCORE still sorts behind the lower-case name, which holds when letters compare in upper
  // case, below '_'.
  EXPECT_EQ(fieldText(table.entryAt(5).areaName), "_UNDERSCORE");
}

TEST_F(AreaTableTest, DeactivateAndDeleteChangeOnlyTheFlagsInTheAreaFile) {
  load();
  table.findAreaByName("_UNDERSCORE", record);
  // Deactivating writes flags 0 into the area file.
  table.deactivateCurrentArea();
  table.findAreaByName("ALPHA", record);
  // Deleting writes the deleted flag alone, without the active flag.
  table.deleteCurrentArea();
  auto expected = build.areaRecords();
  expected[2].areaFlags = 0;
  expected[4].areaFlags = areaFlag::deleted;
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), encodeAreaRecords(expected));
  // The slots are left as they were.
  EXPECT_EQ(table.index(), 4);
  // Board 3 is no longer found although its slot is unchanged, because the lookup reads the new
  // flags from the file.
  EXPECT_TRUE(table.findAreaByBoard(3, record) == false);
}

TEST_F(AreaTableTest, CloseWritesTheIndexInMemoryOrder) {
  // A counter in an index entry must carry over into the rewritten index.
  build.indexEntries()[1].statMessages = 77;
  load();
  table.sortAreaTable(areaSortKey::board);
  table.closeAreaTable();
  EXPECT_FALSE(table.isLoaded());
  auto& e = build.indexEntries();
  // Board order 3, 7, 9, 12, 200 is entries 2, 0, 3, 1 and 4 of the original index; the area file
  // is left as it was.
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), encodeIndexEntries({e[2], e[0], e[3], e[1], e[4]}));
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), encodeAreaRecords(build.areaRecords()));
}

// One area without a name sorts first by name; the index and every counter must survive.
TEST_F(AreaTableTest, CloseKeepsTheIndexWhenOnlySomeAreasLackAName) {
  build.indexEntries()[4].statMessages = 5;
  // DELETED.AREA's index entry gets an empty name, which sorts first.
  build.indexEntries()[3].areaName.fill('\0');
  load();
  table.sortAreaTable(areaSortKey::name);
  ASSERT_EQ(fieldText(table.entryAt(0).areaName), "");
  table.closeAreaTable();
  auto& e = build.indexEntries();
  // The empty name comes first, then ALPHA, FIDO.NEWS, LOCAL.CHAT and _UNDERSCORE, with entry 4's
  // counter of 5 carried along.
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), encodeIndexEntries({e[3], e[4], e[1], e[0], e[2]}));
}

TEST_F(AreaTableTest, CloseRemovesTheIndexWhenNoAreaHasAName) {
  // Names of spaces count as empty.
  for (auto& entry : build.indexEntries()) setFieldText(entry.areaName, "  ");
  load();
  table.closeAreaTable();
  EXPECT_FALSE(system.dir.exists("config/ORVEX.AX"));
  EXPECT_TRUE(system.dir.exists("config/ORVEX.AR"));
}

TEST_F(AreaTableTest, RecordNumbersOutsideTheAreaFileReadNothing) {
  // Slot 0 points one past the five records, slot 2 at record 0 and slot 4 at 65535; slots 1 and 3
  // stay readable.
  build.indexEntries()[0].recordNumber = 6;  // one past the end
  build.indexEntries()[2].recordNumber = 0;
  build.indexEntries()[4].recordNumber = 65535;
  load();
  for (std::uint8_t board : {7, 3, 200}) {
    // Each search starts from slot 3, so a fall back to slot 0 is visible.
    table.findAreaByName("DELETED.AREA", record);
    // Boards 7, 3 and 200 belong to the broken slots, whose records cannot be read.
    EXPECT_FALSE(table.findAreaByBoard(board, record)) << int(board);
    EXPECT_EQ(table.index(), 0);
  }
  EXPECT_FALSE(table.firstArea(record));
  // From the broken slot 0, nextArea() still reaches slot 1.
  EXPECT_TRUE(table.nextArea(record));
  EXPECT_EQ(fieldText(record.areaName), "FIDO.NEWS");
  EXPECT_FALSE(table.nextArea(record));  // the walk ends at the broken slot and returns to the first
  EXPECT_EQ(table.index(), 0);
  // Marking a slot whose record cannot be read changes nothing.
  auto before = system.dir.readBytes("config/ORVEX.AR");
  // Slot 0 is current, and its record cannot be read.
  table.deleteCurrentArea();
  table.deactivateCurrentArea();
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), before);
}

TEST_F(AreaTableTest, RecordReadStopsAtAShortLastRecord) {
  load();
  // Four whole records and 100 bytes of the fifth remain; this takes effect because records are
  // read at lookup time, after the load.
  std::filesystem::resize_file(build.configPath("ORVEX.AR"), 4 * AreaRecord::size + 100);
  ASSERT_TRUE(table.findAreaByBoard(9, record));
  // Board 200 is the cut fifth record, so the search fails and returns to slot 0.
  EXPECT_FALSE(table.findAreaByBoard(200, record));
  EXPECT_EQ(table.index(), 0);
}

TEST_F(AreaTableTest, FailedRecordWriteIsFatal249) {
  load();
  // Closing first lets the table load again from the replaced area file.
  table.closeAreaTable();
  std::filesystem::remove(build.configPath("ORVEX.AR"));
  // Writes to /dev/full fail for lack of space, but the file still opens, so the load succeeds.
  std::filesystem::create_symlink("/dev/full", build.configPath("ORVEX.AR"));
  ASSERT_EQ(table.loadAreaTable(system.configDir()), 0);
  ConsoleCapture capture;
  try {
    // Deactivating writes the record back; the failed write exits with 249.
    table.deactivateCurrentArea();
    ADD_FAILURE() << "the write did not fail";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 249);
  }
  EXPECT_EQ(capture.out(), "\n\n   *** ERROR ***    Error writing this file ->\n                    ORVEX.AR\n");
}

TEST_F(AreaTableTest, IndexThatCannotBeCreatedIsFatal247AndKeepsTheOldOne) {
  load();
  auto before = system.dir.readBytes("config/ORVEX.AX");
  // The new index is written beside the old one first; a directory in its way stops that.
  system.dir.makeDirectory("config/.ORVEX.AX.new-" + std::to_string(getpid()));
  // The sort changes the slot order, so the index written on close would differ from the old one.
  table.sortAreaTable(areaSortKey::board);
  ConsoleCapture capture;
  try {
    table.closeAreaTable();
    ADD_FAILURE() << "the index was written";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 247);
  }
  EXPECT_EQ(capture.out(), "\n\n   *** ERROR ***    Error opening this file ->\n                    ORVEX.AX\n");
  // The old index survives byte for byte because the temporary file was never created.
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), before);
}

}  // namespace
}  // namespace orv

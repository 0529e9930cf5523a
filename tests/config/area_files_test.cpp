/*
 * Checks reading and writing of the area list, which lives in two files of the config directory:
 * ORVEX.AR with the area records and ORVEX.AX with the index entries. SystemBuilder prepares
 * records, index entries and configuration, then writes them. read() loads them into `areas`
 * through readAreaFiles(), which may also change system.config. Expectations compare raw file
 * bytes with encodeAreaRecords() and encodeIndexEntries(), so every field of the layout is
 * checked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "config/area_files.h"
#include "foundation/bytes.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

struct AreaFilesTest : ::testing::Test {
  SampleSystem system;
  SystemBuilder build{system};
  std::vector<AreaRecord> areas;

  AreaFilesResult read() { return readAreaFiles(system.configDir(), system.config, areas); }
  // Area names as text, in the order readAreaFiles() produced them.
  std::vector<std::string> names() const {
    std::vector<std::string> list;
    for (const auto& a : areas) list.push_back(fieldText(a.areaName));
    return list;
  }
};

TEST_F(AreaFilesTest, WritesDenseFilesAndLeavesDeletedRecordsOut) {
  // The first record carries padded text and the second is deleted, so one write checks both
  // trimming and skipping.
  std::vector<AreaRecord> list = {
      SystemBuilder::makeAreaRecord({.name = "  FIDO.NEWS ", .board = 12, .messages = 30, .dupes = 2,
                                     .comment = " News  ", .originLine = "  The Sample BBS "}),
      SystemBuilder::makeAreaRecord({.name = "GONE", .board = 4, .flags = areaFlag::active | areaFlag::deleted}),
      SystemBuilder::makeAreaRecord({.name = "LOCAL.CHAT", .board = 7, .group = 'B', .messages = 10}),
  };
  list[0].reserved190[3] = 0x55;  // the mail processor's bytes go along
  ASSERT_TRUE(writeAreaFiles(system.configDir(), list).ok());

  // The expected file holds the first record with its text trimmed at both ends, followed directly
  // by the third; the deleted record leaves no gap.
  AreaRecord first = list[0];
  setFieldText(first.areaName, "FIDO.NEWS");
  setFieldText(first.comment, "News");
  setFieldText(first.originLine, "The Sample BBS");
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), encodeAreaRecords({first, list[2]}));
  // The index entries are built with 1 and 2, matching the records' places in the written file
  // rather than 1 and 3 from the list.
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), encodeIndexEntries({indexEntryFor(first, 1), indexEntryFor(list[2], 2)}));
}

TEST_F(AreaFilesTest, ReadingTakesTheCountersFromTheIndexWhenTheBoardsAgree) {
  // One area whose index entry agrees, one whose entry will name another board, and a deleted one.
  build.area({.name = "FIDO.NEWS", .board = 12, .messages = 30, .dupes = 2})
      .area({.name = "MOVED", .board = 5, .messages = 8, .dupes = 1})
      .area({.name = "DROPPED", .board = 6, .flags = areaFlag::deleted});
  build.areaRecords()[0].statMessages = 999;  // the record's copy is stale
  build.indexEntries()[1].board = 4;          // the area moved to another board since
  build.write();
  ASSERT_TRUE(read().ok());
  ASSERT_EQ(names(), (std::vector<std::string>{"FIDO.NEWS", "MOVED"}));
  // The 30 comes from the index entry and replaces the 999 in the record.
  EXPECT_EQ(areas[0].statMessages, 30);
  EXPECT_EQ(areas[0].statDupes, 2);
  // Boards 5 and 4 disagree, so the counters are zero rather than the 8 and 1 given.
  EXPECT_EQ(areas[1].statMessages, 0);
  EXPECT_EQ(areas[1].statDupes, 0);
}

TEST_F(AreaFilesTest, ReadingFollowsTheIndexOrderAndStopsWhereAFileEnds) {
  build.area({.name = "A1", .board = 1}).area({.name = "A2", .board = 2}).area({.name = "A3", .board = 3});
  // The index now lists A3, A1, A2, and the A2 entry is then pointed at record 4 of a three-record
  // file.
  build.indexEntries() = {build.indexEntries()[2], build.indexEntries()[0], build.indexEntries()[1]};
  build.indexEntries()[2].recordNumber = 4;  // past the end of ORVEX.AR
  build.write();
  // A partial entry behind the whole ones is no entry.
  std::filesystem::resize_file(build.configPath("ORVEX.AX"), 3 * AreaIndexEntry::size + 20);
  ASSERT_TRUE(read().ok());
  // A2 is missing because its record number lies outside the area file.
  EXPECT_EQ(names(), (std::vector<std::string>{"A3", "A1"}));

  // Record number 0 counts as outside the file as well.
  build.indexEntries()[2].recordNumber = 0;
  build.write();
  ASSERT_TRUE(read().ok());
  EXPECT_EQ(names(), (std::vector<std::string>{"A3", "A1"}));
}

TEST_F(AreaFilesTest, WithoutAnIndexTheRecordsAreReadInFileOrderWithoutCounters) {
  build.area({.name = "A1", .board = 1, .messages = 4}).area({.name = "A2", .board = 2, .dupes = 3});
  // A reset time set beforehand shows that reading without an index clears it.
  build.config().statsResetTime = 1700000000;
  build.write();
  std::filesystem::remove(build.configPath("ORVEX.AX"));
  // The second record loses its last byte, so only A1 is whole.
  std::filesystem::resize_file(build.configPath("ORVEX.AR"), 2 * AreaRecord::size - 1);  // a short last record
  ASSERT_TRUE(read().ok());
  ASSERT_EQ(names(), (std::vector<std::string>{"A1"}));
  // Without an index the record's own message count of 4 is not used.
  EXPECT_EQ(areas[0].statMessages, 0);
  EXPECT_EQ(system.config.statsResetTime, 0u);
}

TEST_F(AreaFilesTest, WithoutAnAreaFileTheListHoldsOneNewRecord) {
  setFieldText(system.config.defaultOrigin, "Default origin");
  ASSERT_TRUE(read().ok());
  ASSERT_EQ(areas.size(), 1u);
  AreaRecord expected = newAreaRecord(system.config);
  // Comparing encodings makes every field of the read record match a fresh one.
  EXPECT_EQ(encodeAreaRecord(areas[0]), encodeAreaRecord(expected));
  EXPECT_EQ(fieldText(areas[0].originLine), "Default origin");
}

TEST_F(AreaFilesTest, AListWithoutANamedAreaRemovesTheAreaFileOnly) {
  build.area({.name = "A1", .board = 1});
  build.write();
  auto index = system.dir.readBytes("config/ORVEX.AX");
  std::vector<AreaRecord> list{newAreaRecord(system.config)};
  // A name of spaces only counts as no name.
  setFieldText(list[0].areaName, "   ");
  ASSERT_TRUE(writeAreaFiles(system.configDir(), list).ok());
  // With no named area the area file is deleted rather than written empty, while the index keeps
  // its old bytes.
  EXPECT_FALSE(system.dir.exists("config/ORVEX.AR"));
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), index);
}

TEST_F(AreaFilesTest, AFileThatCannotBeCreatedLeavesBothOldFilesWhole) {
  build.area({.name = "OLD", .board = 1});
  build.write();
  auto records = system.dir.readBytes("config/ORVEX.AR");
  auto index = system.dir.readBytes("config/ORVEX.AX");
  std::vector<AreaRecord> list{SystemBuilder::makeAreaRecord({.name = "NEW", .board = 2})};
  struct Case {
    const char* blocked;
    AreaFilesResult::Error error;
    const char* message;
  } cases[] = {
      {"ORVEX.AR", AreaFilesResult::Error::areasOpen, "Error opening Areas file!"},
      {"ORVEX.AX", AreaFilesResult::Error::indexOpen, "Error opening Index file!"},
  };
  for (const auto& c : cases) {
    // The directory has the name of the temporary file written beside the target,
    // ".<name>.new-<pid>", so creating that file fails.
    std::string blocker = "config/." + std::string(c.blocked) + ".new-" + std::to_string(getpid());
    system.dir.makeDirectory(blocker);
    AreaFilesResult result = writeAreaFiles(system.configDir(), list);
    // The blocker is removed before the checks, so the entry count below sees only what the write
    // left behind.
    std::filesystem::remove(system.dir.file(blocker));
    EXPECT_EQ(result.error, c.error) << c.blocked;
    EXPECT_EQ(result.message(), c.message);
    // Neither old file is replaced, even in the case where only the index could not be created.
    EXPECT_EQ(system.dir.readBytes("config/ORVEX.AR"), records);
    EXPECT_EQ(system.dir.readBytes("config/ORVEX.AX"), index);
    // A temporary file left behind would show up as a fourth entry.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(system.configDir()), {}), 3) << "stray files";
  }
}

TEST_F(AreaFilesTest, NamesWithoutTerminatorAreCutWhenWritten) {
  AreaRecord record = SystemBuilder::makeAreaRecord({.board = 1});
  // Filling every byte leaves the name without a terminator.
  record.areaName.fill('X');
  ASSERT_TRUE(writeAreaFiles(system.configDir(), {record}).ok());
  auto written = build.readAreaRecords();
  ASSERT_EQ(written.size(), 1u);
  // The written name keeps its first 40 bytes, and byte 40 becomes the terminator.
  EXPECT_EQ(fieldText(written[0].areaName), std::string(40, 'X'));
  EXPECT_EQ(written[0].areaName[40], '\0');
  ASSERT_TRUE(read().ok());
  EXPECT_EQ(fieldText(areas[0].areaName), std::string(40, 'X'));
}

TEST_F(AreaFilesTest, WriteThenReadGivesTheListBack) {
  std::vector<AreaRecord> list;
  // Names out of alphabetical order check that writing and reading keep the list order.
  for (const char* name : {"B.AREA", "A.AREA", "C.AREA"}) {
    list.push_back(SystemBuilder::makeAreaRecord({.name = name, .board = static_cast<std::uint8_t>(list.size() + 1),
                                                  .messages = 3, .exports = {"2:280/1", "1:1/1.4"}}));
  }
  for (auto& a : list[2].exports) a = FidoAddress{2, 280, 9, 1};  // a full export list
  ASSERT_TRUE(writeAreaFiles(system.configDir(), list).ok());
  ASSERT_TRUE(read().ok());
  ASSERT_EQ(areas.size(), list.size());
  // Comparing encodings byte for byte checks every field of every record, position by position.
  for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(encodeAreaRecord(areas[i]), encodeAreaRecord(list[i]));
}

}  // namespace
}  // namespace orv

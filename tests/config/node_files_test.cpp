/*
 * Tests writing and reading the node list file ORVEX.ND and the NodeTable that loads it.
 * writeNodeFile and readNodeFile are checked byte for byte against encodeNodeRecords, including a
 * placeholder-only list, an empty or missing file and a cut-off last record. NodeTable tests cover
 * its load results, the current-node cursor that nextNode and lookupNode move, and
 * releaseNodeTable. The last test checks the console text and exit status that
 * failOnNodeLoadResult turns each load result into.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "config/node_files.h"
#include "config/node_table.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "platform/console.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// Each test gets a fresh sample system; build writes records into its config directory and nodes
// receives what readNodeFile reads.
struct NodeFilesTest : ::testing::Test {
  SampleSystem system;
  SystemBuilder build{system};
  std::vector<NodeRecord> nodes;
};

TEST_F(NodeFilesTest, WritesTheListWithTrimmedTextsAndReadsItBack) {
  std::vector<NodeRecord> list{
      SystemBuilder::makeNodeRecord({.address = "1:2/3", .password = " SECRET  ", .groups = " AB "}),
      SystemBuilder::makeNodeRecord({.address = "2:280/1.5", .status = nodeStatus::hold, .packer = noCompression}),
  };
  // A reserved byte must survive the write untouched, while only the two padded texts change.
  list[1].reserved61[10] = 0x77;
  ASSERT_TRUE(writeNodeFile(system.configDir(), list).ok());
  // Writing trims the spaces around " SECRET  " and " AB ", so the file must hold the same records
  // with the trimmed texts.
  std::vector<NodeRecord> expected = list;
  setFieldText(expected[0].password, "SECRET");
  setFieldText(expected[0].groups, "AB");
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.ND"), encodeNodeRecords(expected));
  ASSERT_TRUE(readNodeFile(system.configDir(), nodes).ok());
  EXPECT_EQ(encodeNodeRecords(nodes), encodeNodeRecords(expected));
}

TEST_F(NodeFilesTest, AListWithOnlyThePlaceholderRemovesTheFile) {
  build.node({.address = "1:2/3"});
  build.write();
  // A list whose only entry is a default record counts as no nodes, so the write deletes the file
  // that build.write() left.
  ASSERT_TRUE(writeNodeFile(system.configDir(), {NodeRecord{}}).ok());
  EXPECT_FALSE(system.dir.exists("config/ORVEX.ND"));
}

TEST_F(NodeFilesTest, ReadingAnEmptyOrMissingFileGivesThePlaceholder) {
  // No file exists yet: the read still succeeds and yields one all-zero record of NodeRecord::size
  // bytes.
  ASSERT_TRUE(readNodeFile(system.configDir(), nodes).ok());
  EXPECT_EQ(encodeNodeRecords(nodes), std::vector<std::uint8_t>(NodeRecord::size, 0));
  system.dir.writeFile("config/ORVEX.ND", "");
  ASSERT_TRUE(readNodeFile(system.configDir(), nodes).ok());
  EXPECT_EQ(encodeNodeRecords(nodes), std::vector<std::uint8_t>(NodeRecord::size, 0));
  // Reading an empty file also deletes it.
  EXPECT_FALSE(system.dir.exists("config/ORVEX.ND"));
}

TEST_F(NodeFilesTest, ABrokenLastRecordIsLeftOut) {
  build.node({.address = "1:2/3"}).node({.address = "1:2/4"});
  build.write();
  // 2 * 97 - 1 = 193 bytes: the first record is whole, the second lacks its last byte and is
  // dropped.
  std::filesystem::resize_file(build.configPath("ORVEX.ND"), 2 * NodeRecord::size - 1);
  ASSERT_TRUE(readNodeFile(system.configDir(), nodes).ok());
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0].address, (FidoAddress{1, 2, 3, 0}));
}

TEST_F(NodeFilesTest, TableLoadResults) {
  NodeTable table;
  // With no file the load returns 246, which failOnNodeLoadResult below treats as no error, and
  // the table has no current node.
  EXPECT_EQ(table.loadNodeTable(system.configDir()), 246);
  EXPECT_EQ(table.currentNode(), nullptr);
  EXPECT_EQ(table.lookupNode(1, 2, 3, 0), nullptr);

  system.dir.writeFile("config/ORVEX.ND", "");
  // Unlike readNodeFile, the table loads an empty file as no records at all rather than as the
  // placeholder.
  EXPECT_EQ(table.loadNodeTable(system.configDir()), 0);
  EXPECT_TRUE(table.nodes().empty());

  build.node({.address = "1:2/3"}).node({.address = "1:2/4"});
  build.write();
  // 200 bytes hold two whole 97-byte records plus 6 stray bytes; the load still returns 0 with
  // both records.
  std::filesystem::resize_file(build.configPath("ORVEX.ND"), 200);
  EXPECT_EQ(table.loadNodeTable(system.configDir()), 0);
  EXPECT_EQ(encodeNodeRecords(table.nodes()), encodeNodeRecords(build.nodeRecords()));
}

TEST_F(NodeFilesTest, TableWalksAndLooksUp) {
  build.node({.address = "1:2/3.5"})
      .node({.address = "1:2/3"})
      .node({.address = "2:2/3"})
      .node({.address = "1:9/9"});
  build.write();
  NodeTable table;
  // Loading puts the cursor on the first record in file order.
  ASSERT_EQ(table.loadNodeTable(system.configDir()), 0);
  ASSERT_NE(table.currentNode(), nullptr);
  EXPECT_EQ(table.currentNode()->address, (FidoAddress{1, 2, 3, 5}));

  struct Case {
    FidoAddress asked;
    int found;  // position in the file, -1 for none
  } cases[] = {
      {{1, 2, 3, 0}, 0},   // point 0 asks for any point
      {{1, 2, 3, 4}, -1},  //
      {{1, 2, 3, 5}, 0},   //
      {{2, 2, 3, 0}, 2},   //
      {{0, 2, 3, 0}, 0},   // zone 0 asks for any zone
      {{0, 9, 9, 0}, 3},   //
      {{3, 2, 3, 0}, -1},  //
  };
  // Each case first moves the cursor with nextNode, so a found record must become current through
  // lookupNode, and a miss must send the cursor back to the first record. 1:2/3.0 finds record 0
  // (1:2/3.5) rather than the exact record 1 because the first match in file order wins.
  for (const auto& c : cases) {
    table.nextNode();
    const NodeRecord* found = table.lookupNode(c.asked.zone, c.asked.net, c.asked.node, c.asked.point);
    if (c.found < 0) {
      EXPECT_EQ(found, nullptr) << formatAddress(c.asked);
      EXPECT_EQ(table.currentNode(), &table.nodes()[0]);
    } else {
      EXPECT_EQ(found, &table.nodes()[static_cast<std::size_t>(c.found)]) << formatAddress(c.asked);
      EXPECT_EQ(table.currentNode(), found);
    }
  }

  // After the last record is looked up, nextNode finds nothing further and leaves the cursor on
  // that record.
  table.lookupNode(1, 9, 9, 0);
  EXPECT_EQ(table.nextNode(), nullptr);
  EXPECT_EQ(table.currentNode(), &table.nodes()[3]);
  // Release empties the table, so the cursor and every lookup give null.
  table.releaseNodeTable();
  EXPECT_EQ(table.currentNode(), nullptr);
  EXPECT_EQ(table.lookupNode(1, 9, 9, 0), nullptr);
}

TEST(NodeTableLoad, FailedLoadsBecomeTheirFatalErrors) {
  struct Case {
    int result;
    int status;  // 0: no error
    const char* out;
  } cases[] = {
      {0, 0, ""},
      {246, 0, ""},
      {247, 247, "\n\n   *** ERROR ***    Error opening this file ->\n                    ORVEX.ND\n"},
      {253, 253, "\n\n   *** ERROR ***    Memory allocation error\n                    \n"},
      {99, 255, "\n\n   *** ERROR ***    Unknown error\n                    \n"},
  };
  for (const auto& c : cases) {
    ConsoleCapture capture;
    int status = 0;
    try {
      // Results 0 and 246 return normally; any other prints an error box and raises ProgramExit,
      // keeping 247 and 253 as statuses and mapping unknown values to 255.
      failOnNodeLoadResult(c.result);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, c.status) << c.result;
    EXPECT_EQ(capture.out(), c.out) << c.result;
  }
}

}  // namespace
}  // namespace orv

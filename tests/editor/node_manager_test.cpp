/*
 * Tests the node export manager through ManagerBench. A run enters with n from the main menu,
 * types keys, and F10 writes ORVEX.ND, which is compared byte for byte with encodeNodeRecords of
 * the expected records. Cases cover adding a node on an empty system, addresses read on top of the
 * current one, refused duplicates, ordered insertion, deleting every node, the auto-added mark,
 * runs that change nothing and the form's pick lists. NodeList's insertion rule is also tested
 * without the screen.
 */
#include <gtest/gtest.h>

#include "editor/node_list.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "manager_bench.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// The script from the main menu into the node export manager and, after `keys`, out again
// without saving the configuration.
std::string inManager(const std::string& keys) { return "{Timeout}n" + keys + "{Esc}n"; }

// Password "PW" and groups "AB" are fixed, and flags default to none.
NodeRecord node(const std::string& address, std::uint8_t flags = 0) {
  return SystemBuilder::makeNodeRecord({.address = address, .password = "PW", .groups = "AB", .flags = flags});
}

TEST(NodeManager, InsOnAFreshSystemAddsTheNode) {
  ManagerBench bench;
  // After the node's fields, y answers Direct. F2{Up}{Enter} picks "No compression", and the
  // second snapshot and the saved packer both show it. The first F10 keeps the node and the second
  // writes the file.
  auto run = bench.run(inManager("{Snap}{Ins}2:250/12{Enter}secret{Enter}ab{Enter}y{F2}{Up}{Enter}{Snap}{F10}{Snap}{F10}"));
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> empty = readableScreen(run.snap(0));
  std::vector<std::string> expectedScreen = {
      "     +---------------------[Node Export Manager]----------------------+",
      "     |                                                                |",
      "     | Address                                                        |",
      "     | Password                                                       |",
      "     | Groups                                                         |",
      "     | Direct         N                                               |",
      "     | Remote Maint   N                                               |",
      "     | Status         Normal                                          |",
      "     | Program        Arc.Exe mw                                      |",
      "     | Capability     \"Stone Age\"                                     |",
      "     | CW Handling    Force                                           |",
      "     |                                                                |",
      "     +----------------------------------------------------------------+",
  };
  // Rows 5 to 17 of the empty form, cut to columns 0 to 70.
  for (size_t i = 0; i < expectedScreen.size(); ++i) EXPECT_EQ(empty[5 + i].substr(0, 71), expectedScreen[i]) << i;
  EXPECT_EQ(empty[23], " F1 Edit  F2 Find  F4 Browse  Ins Add  Del Delete  F10 Save  PgUp/PgDn");
  EXPECT_EQ(run.snap(0).attr(18, 10), 0x22);  // the backdrop
  EXPECT_NE(run.snap(1).text().find("No compression"), std::string::npos);
  EXPECT_EQ(readableScreen(run.snap(2))[13].substr(0, 36), "     | Program        No compression");
  // The typed "secret" shows as six asterisks.
  EXPECT_EQ(readableScreen(run.snap(2))[8], "     | Password       ******                                          |");  // a secret

  NodeRecord expected;
  expected.address = {2, 250, 12, 0};
  // The password and groups were typed in lowercase and are stored in uppercase.
  setFieldText(expected.password, "SECRET");
  setFieldText(expected.groups, "AB");
  expected.packer = noCompression;
  expected.nodeFlags = nodeFlag::direct;
  EXPECT_EQ(bench.bytes("ORVEX.ND"), encodeNodeRecords({expected}));
}

TEST(NodeManager, AddressTypedOverAnotherIsReadOnTopOfIt) {
  struct Case {
    const char* typed;
    FidoAddress expected;
  } cases[] = {{"250/12", {2, 250, 12, 0}}, {"7", {2, 240, 7, 0}}, {"3:1/2.4", {3, 1, 2, 4}}, {".9", {2, 240, 5, 9}}};
  for (const auto& c : cases) {
    ManagerBench bench;
    bench.build.node({.address = "2:240/5.1", .password = "PW"});
    auto run = bench.run(inManager(std::string("{F1}") + c.typed + "{F10}{F10}"));
    ASSERT_EQ(run.status, 0) << c.typed;
    NodeRecord expected = bench.build.nodeRecords()[0];
    expected.address = c.expected;
    EXPECT_EQ(bench.bytes("ORVEX.ND"), encodeNodeRecords({expected})) << c.typed;
  }
}

TEST(NodeManager, AnAddressAnotherNodeHasIsRefused) {
  ManagerBench bench;
  bench.build.node({.address = "2:240/1"}).node({.address = "2:240/2"});
  auto run = bench.run(inManager(
      "{Down}{F1}2:240/1{F10}{Snap}x{Esc}d"   // the second node onto the first
      "{Ins}2:240/2{F10}{Snap}x{Esc}d"         // a new node onto the second (discarded: not added)
      "{F1}{F10}{F10}"));                      // keeping its own address is allowed
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(run.snap(0).text().find("Node number already defined!"), std::string::npos);
  EXPECT_NE(run.snap(1).text().find("Node number already defined!"), std::string::npos);
  // The file equals the builder's records, so neither refused address got in.
  EXPECT_EQ(bench.bytes("ORVEX.ND"), encodeNodeRecords(bench.build.nodeRecords()));
}

TEST(NodeManager, NewNodesGoInAddressOrderAndDeletingTheLastLeavesNoFile) {
  ManagerBench bench;
  bench.build.node({.address = "2:240/1"}).node({.address = "2:240/9"});
  ASSERT_EQ(bench.run(inManager("{Ins}2:240/5{F10}{Ins}1:1/1{F10}{Ins}3:1/1{F10}{F10}")).status, 0);
  std::vector<NodeRecord> nodes = bench.build.readNodeRecords();
  std::vector<FidoAddress> order;
  for (const NodeRecord& n : nodes) order.push_back(n.address);
  // The three nodes added after the build sort among the existing two by zone, net and node.
  EXPECT_EQ(order, (std::vector<FidoAddress>{{1, 1, 1, 0}, {2, 240, 1, 0}, {2, 240, 5, 0}, {2, 240, 9, 0}, {3, 1, 1, 0}}));

  // Enter does not confirm; y does, five times.
  ASSERT_EQ(bench.runWithoutWriting(inManager("{Del}{Enter}{Del}n{Del}y{Del}Y{Del}y{Del}y{Del}y{Snap}{Del}{F10}")).status, 0);
  // Y counts as yes as well as y. With all five nodes gone, F10 removes ORVEX.ND instead of
  // writing an empty one.
  EXPECT_FALSE(bench.exists("ORVEX.ND"));
}

TEST(NodeManager, AnEditRemovesTheAutoAddedMarkEvenWhenDiscarded) {
  // One edit is kept with F10 and one is discarded with x, Esc and d. The mark goes in both cases.
  for (const char* edit : {"{F1}{F10}", "{F1}x{Esc}d"}) {
    ManagerBench bench;
    bench.build.node({.address = "2:240/1", .password = "PW", .flags = nodeFlag::autoAdded | nodeFlag::direct});
    auto run = bench.run(inManager(std::string("{Snap}") + edit + "{Snap}{F10}"));
    ASSERT_EQ(run.status, 0) << edit;
    // From column 56, row 16 shows the "[Auto-Added]" label before the edit and blanks after it.
    EXPECT_EQ(readable(run.snap(0).line(16)).substr(56), "[Auto-Added]  |") << edit;
    EXPECT_EQ(readable(run.snap(1).line(16)).substr(56), "              |") << edit;
    NodeRecord expected = bench.build.nodeRecords()[0];
    expected.nodeFlags = nodeFlag::direct;
    EXPECT_EQ(bench.bytes("ORVEX.ND"), encodeNodeRecords({expected})) << edit;
  }
}

TEST(NodeManager, LeavingWithoutAnEditWritesNothing) {
  ManagerBench bench;
  bench.build.node({.address = "2:240/1"}).node({.address = "2:240/2"});
  bench.build.write();
  std::vector<std::uint8_t> nodes = bench.bytes("ORVEX.ND");
  nodes.resize(nodes.size() + 10, 0xEE);  // a broken last record, dropped by any rewrite
  bench.system.dir.writeFile("config/ORVEX.ND", nodes);
  // The first script only moves, finds and browses. The second adds a node and discards it, then
  // refuses a delete. Both runs must leave the padded bytes as they were.
  for (const char* keys : {"{Down}{End}{Home}{PgDn}{F2}2:240/2{Enter}{F4}{Enter}{F10}", "{Ins}{Esc}d{Del}n{Esc}d"}) {
    ASSERT_EQ(bench.runWithoutWriting(inManager(keys)).status, 0) << keys;
    EXPECT_EQ(bench.bytes("ORVEX.ND"), nodes) << keys;
  }
}

TEST(NodeManager, PickListsOfTheForm) {
  struct Case {
    const char* keys;
    std::uint8_t status, packer;
    std::uint16_t capability;
    std::uint8_t flags;
  } cases[] = {
      {"{F1}{Down}{Enter}{F3}{Up}{Enter}{F4}{Up}{Enter}", nodeStatus::hold, 1, 0, nodeFlag::autoCapability},
      {"{F1}{End}{Enter}{F2}{Down}{Enter}", nodeStatus::crash, noCompression, 1, 0},
      {"{F2}{Home}{Enter}", nodeStatus::normal, 0, 1, 0},
      {"{F1}{Esc}{F2}{Esc}{F3}{Esc}{F4}{Esc}", nodeStatus::normal, 1, 1, 0},  // Esc keeps every value
  };
  for (const auto& c : cases) {
    ManagerBench bench;
    ConfigRecord& config = bench.build.config();
    // Program 2 is made blank, so the list offers programs 0 and 1 only, and a later one such as
    // Lha.Exe is not shown.
    setFieldText(config.packers[2], "   ");  // the list ends at the first blank program
    bench.build.node({.address = "2:240/1", .packer = 1, .capability = 1});
    // The first snapshot is the program list opened by F2 in the form, and Esc closes it without
    // changing anything.
    auto run = bench.run(inManager(std::string("{F1}{F2}{Snap}{Esc}") + c.keys + "{F10}{F10}"));
    ASSERT_EQ(run.status, 0) << c.keys;
    std::string list = run.snap(0).text();
    EXPECT_NE(list.find("Arj.Exe m -c -e -y -i"), std::string::npos);
    EXPECT_EQ(list.find("Lha.Exe"), std::string::npos);
    // Traced from the cases: with program 1 the last one offered, F2{Down} moves past it to "No
    // compression" and F2{Home} reaches program 0. F3{Up} takes the capability from 1 to 0, and
    // F4{Up} sets the auto-capability flag.
    NodeRecord expected = bench.build.nodeRecords()[0];
    expected.status = c.status;
    expected.packer = c.packer;
    expected.capability = c.capability;
    expected.nodeFlags = c.flags;
    EXPECT_EQ(bench.bytes("ORVEX.ND"), encodeNodeRecords({expected})) << c.keys;
  }
}

TEST(NodeList, InsertionInAddressOrder) {
  NodeList nodes;
  nodes.assign({node("2:240/1"), node("2:240/9")});
  nodes.insertInAddressOrder(node("2:240/5"));  // in front of the first greater one
  nodes.insertInAddressOrder(node("2:240/9"));  // not less than the last: at the end
  nodes.insertInAddressOrder(node("1:1/1"));    // not greater than the first: in front
  std::vector<FidoAddress> order;
  for (const NodeRecord& n : nodes.entries()) order.push_back(n.address);
  // An equal address is allowed, so both 2:240/9 records stay.
  EXPECT_EQ(order, (std::vector<FidoAddress>{{1, 1, 1, 0}, {2, 240, 1, 0}, {2, 240, 5, 0}, {2, 240, 9, 0}, {2, 240, 9, 0}}));

  NodeList unordered;  // a file's order is kept; a new node still goes by the rule
  unordered.assign({node("2:240/9"), node("2:240/1")});
  unordered.insertInAddressOrder(node("2:240/5"));
  // 2:240/9 is the first greater address, so 2:240/5 goes in front of it, at index 0 and ahead of
  // the smaller 2:240/1.
  EXPECT_EQ(unordered.entries().front().address, (FidoAddress{2, 240, 5, 0}));
}

}  // namespace
}  // namespace orv::editor

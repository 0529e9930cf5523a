// The pack routing editor: patterns read and written, their order, and the route list and
// routed-nodes window driven by keys with the record compared byte for byte.
#include "editor/pack_routing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "form_bench.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// Routes are read against this primary address: a text that leaves out the zone, net or node takes
// it from here, so "5" becomes 2:280/5.
constexpr FidoAddress kPrimary{2, 280, 5, 0};

// Builds a pattern field by field, so each case can state zone, net, node, point and flags in one
// expression.
RoutePattern pattern(uint16_t zone, uint16_t net, uint16_t node, uint16_t point, uint8_t flags) {
  RoutePattern p;
  p.zone = zone, p.net = net, p.node = node, p.point = point, p.flags = flags;
  return p;
}

// Compares the five fields one by one instead of using a whole-record comparison.
bool same(const RoutePattern& a, const RoutePattern& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node && a.point == b.point && a.flags == b.flags;
}

// The flags in the table follow the kind of text: 7 for a whole zone ("All"), 6 for a whole net
// ("250/All"), 4 for a node with no point or a point of "All", and 0 for a single point. For
// example, "250/" reads as zone 2 from kPrimary and net 250 with flags 6, and is written back as
// "2:250/All".
TEST(RoutePatterns, TypedTextsTakeTheMissingPartsFromThePrimaryAddress) {
  struct Case {
    const char* typed;
    RoutePattern read;
    const char* written;
  } cases[] = {
      {"All", pattern(2, 0, 0, 0, 7), "2:All"},
      {"all", pattern(2, 0, 0, 0, 7), "2:All"},
      {"1:All", pattern(1, 0, 0, 0, 7), "1:All"},
      {"3:", pattern(3, 0, 0, 0, 7), "3:All"},
      {"250/All", pattern(2, 250, 0, 0, 6), "2:250/All"},
      {"250/", pattern(2, 250, 0, 0, 6), "2:250/All"},
      {"1:100/All", pattern(1, 100, 0, 0, 6), "1:100/All"},
      {"5", pattern(2, 280, 5, 0, 4), "2:280/5"},
      {"5.1", pattern(2, 280, 5, 1, 0), "2:280/5.1"},
      {"5.All", pattern(2, 280, 5, 0, 4), "2:280/5"},
      {"5.", pattern(2, 280, 5, 0, 4), "2:280/5"},
      {"  2:250/12.3  ", pattern(2, 250, 12, 3, 0), "2:250/12.3"},
      {"250/12", pattern(2, 250, 12, 0, 4), "2:250/12"},
      {"", pattern(0, 0, 0, 0, 0), nullptr},
      {"   ", pattern(0, 0, 0, 0, 0), nullptr},
  };
  // A blank or all-space text reads as an all-zero pattern, and its written form is not checked.
  for (const auto& c : cases) {
    RoutePattern read = parsePattern(c.typed, kPrimary);
    EXPECT_TRUE(same(read, c.read)) << c.typed;
    if (c.written != nullptr) {
      EXPECT_EQ(formatPattern(read), c.written) << c.typed;
    }
  }
}

// The expected order is by zone, then net, then node, then point, with an all-zero pattern at the
// end. Within a zone, the zone-wide pattern (net 0) comes before the nets it covers, and net 60000
// sorts after net 250 because the order is numeric.
TEST(RoutePatterns, SortOrderPutsEachWildcardBeforeWhatItCoversAndUnusedLast) {
  std::vector<RoutePattern> sorted = {
      pattern(1, 0, 0, 0, 7),      pattern(2, 0, 0, 0, 7),   pattern(2, 5, 0, 0, 6),   pattern(2, 5, 1, 0, 4),
      pattern(2, 5, 1, 1, 0),      pattern(2, 5, 1, 2, 0),   pattern(2, 5, 2, 0, 4),   pattern(2, 250, 0, 0, 6),
      pattern(2, 250, 3, 0, 0),    pattern(2, 60000, 1, 0, 4), pattern(3, 1, 1, 0, 4), pattern(0, 0, 0, 0, 0),
  };
  // A fixed permutation of the twelve entries; stable_sort with patternBefore must bring back
  // exactly the order above.
  std::vector<RoutePattern> shuffled = {sorted[11], sorted[4], sorted[9], sorted[0], sorted[7], sorted[3],
                                        sorted[10], sorted[1], sorted[6], sorted[5], sorted[8], sorted[2]};
  std::stable_sort(shuffled.begin(), shuffled.end(), patternBefore);
  for (size_t i = 0; i < sorted.size(); ++i) EXPECT_TRUE(same(shuffled[i], sorted[i])) << i << ": " << formatPattern(shuffled[i]);
}

// A fresh record whose first address is kPrimary, so that typed patterns can take their missing
// parts from it.
ConfigRecord withPrimary() {
  ConfigRecord record = freshConfigRecord(false);
  record.addresses[0] = kPrimary;
  return record;
}

// A record whose first routes have via nodes 2:250/1, 2:250/2 ... and one pattern each.
ConfigRecord withRoutes(int count) {
  ConfigRecord record = withPrimary();
  // For example, a count of 2 gives route 1 via 2:250/1 routing 2:300/All and route 2 via 2:250/2
  // routing 2:301/All; all later routes stay empty.
  for (int i = 0; i < count; ++i) {
    record.packRoutes[static_cast<size_t>(i)].via = {2, 250, static_cast<uint16_t>(i + 1), 0};
    record.packRoutes[static_cast<size_t>(i)].routed[0] = pattern(2, static_cast<uint16_t>(300 + i), 0, 0, 6);
  }
  return record;
}

TEST(PackRouting, ViaNodeWithRoutedNodesOnTwoPagesIsSavedSorted) {
  // "1" selects route 1 and "2:250/0" is typed as its via. The patterns are typed in the order
  // All, 250/All, 5, 5.1, then PgDn turns to page 2, where 1:All is typed.
  std::string keys = "12:250/0{Enter}{Snap}All{Enter}250/All{Enter}5{Enter}5.1{PgDn}{Snap}1:All{F10}{Snap}{F10}";
  FormBench bench(keys, withPrimary());
  runPackRouting(bench.session);
  ConfigRecord expected = withPrimary();
  PackRoute& route = expected.packRoutes[0];
  route.via = {2, 250, 0, 0};
  // Saving sorts the five patterns, so 1:All, typed last on page 2, is stored first.
  route.routed[0] = pattern(1, 0, 0, 0, 7);
  route.routed[1] = pattern(2, 0, 0, 0, 7);
  route.routed[2] = pattern(2, 250, 0, 0, 6);
  route.routed[3] = pattern(2, 280, 5, 0, 4);
  route.routed[4] = pattern(2, 280, 5, 1, 0);
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");

  // Snap 0 is page 1 of the routed nodes, snap 1 is page 2, and snap 2 is the route list after the
  // window closes.
  auto first = readableScreen(bench.snap(0));
  EXPECT_EQ(first[6].substr(40, 28), "+----[Routed Nodes - 1]----+");
  auto second = readableScreen(bench.snap(1));
  EXPECT_EQ(second[6].substr(40, 28), "+----[Routed Nodes - 2]----+");
  EXPECT_EQ(bench.snap(1).attr(6, 45), colourAttributes().listTitle);
  auto list = readableScreen(bench.snap(2));
  EXPECT_EQ(list[2], "+--------------------------------[Pack Routing]--------------------------------+");
  EXPECT_EQ(list[3], "|      Pack Via Nodes                     Pack Via Nodes                       |");
  // The two columns hold 16 routes each. Numbers 1-9 and then letters label the routes, so route
  // 17 is H, and the last row shows G for route 16 and W for route 32.
  EXPECT_EQ(list[5], "|  1   2:250/0.0                      H                                        |");
  EXPECT_EQ(list[20], "|  G                                  W                                        |");
  EXPECT_EQ(list[23], " Number/Letter Select  Ins Insert Before  Del Delete  F10 Save  Esc Abort");
}

TEST(PackRouting, ReopenedRoutedNodesShowTheirPatternsAndEscKeepsWhatWasTyped) {
  // Enter on the via opens the routed nodes again; Esc there keeps the typed pattern.
  FormBench bench("{Enter}{Enter}{Snap}{Down}7.2{Esc}{F10}", withRoutes(1));
  runPackRouting(bench.session);
  ConfigRecord expected = withRoutes(1);
  // The typed 2:280/7.2 sorts before the existing 2:300/All, so it takes slot 0 even though it was
  // typed into the second slot.
  expected.packRoutes[0].routed[0] = pattern(2, 280, 7, 2, 0);
  expected.packRoutes[0].routed[1] = pattern(2, 300, 0, 0, 6);
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  EXPECT_EQ(readable(bench.snap(0).line(8)).substr(40, 28), "| 2:300/All                |");
}

// Clearing route 1 leaves an empty record at index 0; route 2 stays at index 1 and does not move
// up.
TEST(PackRouting, ClearingTheViaRemovesTheWholeRoute) {
  // An emptied via text, or "0" typed over "2:250/1.0" leaving the zone 0, clears the route.
  for (const std::string& keys : {"1" + erase(25) + "{Enter}{F10}", std::string("1{Home}0{Enter}{F10}")}) {
    FormBench bench(keys, withRoutes(2));
    runPackRouting(bench.session);
    ConfigRecord expected = withRoutes(2);
    expected.packRoutes[0] = PackRoute{};
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << keys;
  }
}

// Route 2 gets the via 2:1/1, and Esc on the list then asks the question. Answering d drops the
// change, while r or Enter returns to the list and F10 saves it. In every case only one window is
// left open on the desktop.
TEST(PackRouting, EscAsksAndDiscardOrRedoDecides) {
  struct Case {
    const char* keys;
    bool kept;
  } cases[] = {
      {"2" "2:1/1{Enter}{F10}{Esc}d", false},
      {"2" "2:1/1{Enter}{F10}{Esc}r{F10}", true},
      {"2" "2:1/1{Enter}{F10}{Esc}{Enter}{F10}", true},
  };
  for (const auto& c : cases) {
    FormBench bench(c.keys, withPrimary());
    runPackRouting(bench.session);
    ConfigRecord expected = withPrimary();
    if (c.kept) expected.packRoutes[1].via = {2, 1, 1, 0};
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.keys;
    EXPECT_EQ(bench.desktop.windowCount(), 1u);
  }
}

TEST(PackRouting, InsertAndDeleteMoveTheRoutes) {
  // Insert before route 2: routes 2 and 3 move down one.
  FormBench insert("{Down}{Ins}{F10}", withRoutes(3));
  runPackRouting(insert.session);
  ConfigRecord expected = withRoutes(3);
  // Copies are made from the back so that no route is overwritten before it has moved.
  expected.packRoutes[3] = expected.packRoutes[2];
  expected.packRoutes[2] = expected.packRoutes[1];
  expected.packRoutes[1] = PackRoute{};
  EXPECT_EQ(recordDifference(insert.session.config, expected), "same");

  // Delete route 1 after the question; n keeps it.
  FormBench remove("{Del}{Snap}y{Del}n{F10}", withRoutes(3));
  runPackRouting(remove.session);
  expected = withRoutes(3);
  expected.packRoutes[0] = expected.packRoutes[1];
  expected.packRoutes[1] = expected.packRoutes[2];
  expected.packRoutes[2] = PackRoute{};
  EXPECT_EQ(recordDifference(remove.session.config, expected), "same");
  auto rows = readableScreen(remove.snap(0));
  EXPECT_EQ(rows[9].substr(25, 31), "|  Are you sure you want to   |");
  EXPECT_EQ(rows[10].substr(25, 31), "|  delete this entry?  [y/N]  |");
}

// With no routes in use, End selects route 32, where inserting is refused. With all 32 routes in
// use, there is no free slot to insert into. Either way the record stays unchanged.
TEST(PackRouting, InsertRefusedOnTheLastRouteAndWhenItIsInUse) {
  struct Case {
    std::string keys, error;
    int routes;
  } cases[] = {
      {"{End}{Ins}{Snap}x{F10}", "Can't insert item here!", 0},
      {"{Ins}{Snap}x{F10}", "No room for insertion!", 32},
  };
  for (const auto& c : cases) {
    FormBench bench(c.keys, withRoutes(c.routes));
    runPackRouting(bench.session);
    EXPECT_NE(bench.snap(0).text().find(c.error), std::string::npos) << c.keys;
    EXPECT_EQ(recordDifference(bench.session.config, withRoutes(c.routes)), "same") << c.keys;
  }
}

// Movement wraps around: Up from route 1 goes to 32, and Right moves between columns (1 to 17,
// then 17 to 2). Selectors ignore case, so "a" picks route 10 and "h" picks route 17.
TEST(PackRouting, SelectorsAndCursorKeysChooseTheRoute) {
  struct Case {
    const char* keys;
    int route;
  } cases[] = {
      {"", 0},         {"{Home}", 0},           {"{End}", 31},          {"{Up}", 31},          {"{Shift-Tab}", 31},
      {"{Down}", 1},   {"{Tab}", 1},            {"{End}{Down}", 0},     {"{Right}", 16},       {"{Right}{Right}", 1},
      {"{End}{Right}", 0}, {"{Left}", 31},      {"{Down}{Left}", 16},   {"{End}{Left}", 15},
      {"5{Enter}", 4}, {"a{Enter}", 9},         {"W{Enter}", 31},       {"h{Enter}", 16},
  };
  for (const auto& c : cases) {
    FormBench bench(std::string(c.keys) + "{Snap}{F10}", withPrimary());
    runPackRouting(bench.session);
    // Route indexes 0-15 fill rows 5-20 at column 2 and indexes 16-31 fill the same rows at column
    // 37; for example, index 20 is at row 9, column 37.
    int row = 5 + c.route % 16, col = c.route < 16 ? 2 : 37;
    for (int route = 0; route < 32; ++route) {
      int r = 5 + route % 16, cl = route < 16 ? 2 : 37;
      // Only the chosen route's label is drawn in the bar colour; every other label keeps the list
      // number colour.
      uint8_t wanted = route == c.route ? colourAttributes().selectionBar : colourAttributes().listNumber;
      EXPECT_EQ(bench.snap(0).attr(r, cl), wanted) << c.keys << " route " << route;
    }
    // The cell after the label must also be in the bar colour, so the bar is checked to reach past
    // the label.
    EXPECT_EQ(bench.snap(0).attr(row, col + 1), colourAttributes().selectionBar) << c.keys;
  }
}

}  // namespace
}  // namespace orv::editor

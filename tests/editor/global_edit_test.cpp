/*
 * Tests global edits in the echo area editor through the manager bench. Each case types an item's
 * keys after F3, checks the "records changed" count in the result box, and compares the written
 * area and index files with the builder's records after the case's own change is applied. Another
 * test checks that Esc at any prompt leaves the area file byte for byte as it was. A direct call
 * checks addExportInGroups against an export list that is full.
 */
#include <gtest/gtest.h>

#include <functional>

#include "editor/global_edit_changes.h"
#include "form_bench.h"
#include "manager_bench.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// Types the groups over the offered "ABC...Z".
std::string groups(const std::string& letters) { return erase(26) + letters + "{Enter}"; }

// Goes through the builder's parser so that the expected export lists can be written as address
// text.
FidoAddress at(const char* text) { return SystemBuilder::address(text); }

// Clears the whole list first, then fills the slots from 0 in the given order, so every slot after
// the last given address stays unused.
void setExports(AreaRecord& record, std::initializer_list<const char*> addresses) {
  record.exports = {};
  std::size_t i = 0;
  for (const char* address : addresses) record.exports[i++] = at(address);
}

TEST(GlobalEdit, EachItemChangesTheAreasOfTheChosenGroupsAndCountsThem) {
  using Records = std::vector<AreaRecord>;  // AREA.A (group A), AREA.B, AREA.B2 (B), AREA.C (C)
  // Each case gives the keys typed after F3 (item letter, prompt answers, then the groups), the
  // count the box must show, and the edit that turns the builder's records into the expected ones.
  struct Case {
    std::string keys;
    unsigned count;
    std::function<void(Records&)> change;
  } cases[] = {
      // An area that exports the node already is left out of the count.
      {"a250/9{Enter}" + groups("B"), 1, [](Records& r) { setExports(r[1], {"2:250/1", "2:250/2", "2:250/9"}); }},
      {"d2:250/2{Enter}" + groups("CB"), 2,
       [](Records& r) {
         // Deleting 2:250/2 in groups C and B changes AREA.B and AREA.C, which gives a count of 2;
         // AREA.B2 never held the node and is not counted.
         setExports(r[1], {"2:250/1"});
         setExports(r[3], {});
       }},
      {"r250/1{Enter}250/5{Enter}" + groups("AB"), 2,
       [](Records& r) {
         // Replacing 2:250/1 by 2:250/5 in A and B touches AREA.A and AREA.B only, so the count is
         // 2. In AREA.B the new address ends up after 2:250/2.
         setExports(r[0], {"2:250/5"});
         setExports(r[1], {"2:250/2", "2:250/5"});
       }},
      // A replacement the list holds already stays once.
      {"r250/1{Enter}250/2{Enter}" + groups("B"), 1, [](Records& r) { setExports(r[1], {"2:250/2"}); }},
      {"oNew origin{Enter}" + groups("A"), 1, [](Records& r) { setFieldText(r[0].originLine, "New origin"); }},
      {"i{Down}{Enter}" + groups("C"), 1, [](Records& r) { r[3].originAka = 2; }},
      {"i{Esc}" + groups("C"), 1, [](Records& r) { r[3].originAka = 1; }},
      {"n{Down}{Enter}{F10}" + groups("AB"), 3,
       [](Records& r) {
         // Groups A and B hold three areas, and all three get the new seen-by AKAs, so the count
         // is 3.
         for (int i : {0, 1, 2}) r[static_cast<std::size_t>(i)].seenByAkas = {2};
       }},
      {"y300{Enter}x30{Enter}" + groups("B"), 2,
       [](Records& r) {
         r[1].keepDays = 30;
         r[2].keepDays = 30;
       }},
      {"m500{Enter}{Enter}", 4,
       [](Records& r) {
         // No groups are typed here, so Enter takes the offered "ABC...Z" and all four areas
         // change.
         for (AreaRecord& record : r) record.keepMessages = 500;
       }},
      {"sy{Enter}" + groups("A"), 1, [](Records& r) { r[0].areaFlags |= areaFlag::secure; }},
      {"sn{Enter}" + groups("C"), 1, [](Records& r) { r[3].areaFlags = areaFlag::active; }},
  };
  for (const auto& c : cases) {
    ManagerBench bench;
    // Records come back in build order, AREA.A, AREA.B, AREA.B2, AREA.C, which are the indices 0
    // to 3 that the cases edit.
    bench.build.area({.name = "AREA.A", .board = 1, .group = 'A', .messages = 4, .exports = {"2:250/1"}})
        .area({.name = "AREA.B", .board = 2, .group = 'B', .exports = {"2:250/1", "2:250/2"}})
        .area({.name = "AREA.B2", .board = 3, .group = 'B', .exports = {"2:250/9"}})
        .area({.name = "AREA.C", .board = 4, .group = 'C', .flags = areaFlag::active | areaFlag::secure,
               .exports = {"2:250/2"}});
    auto run = bench.run("{Timeout}e{F3}" + c.keys + "{Snap}x{Esc}{F10}{Esc}n");
    ASSERT_EQ(run.status, 0) << c.keys;
    // Row 17, columns 20 to 60 of the last snapshot hold the middle line of the result box.
    std::string box = readable(run.screen->snapshots().back().line(17)).substr(20, 41);
    EXPECT_EQ(box, "|           " + std::to_string(c.count) + " records changed           |") << c.keys;
    Records expected = bench.build.areaRecords();
    c.change(expected);
    expectAreaFiles(bench, expected);
  }
}

TEST(GlobalEdit, EscInAPromptOrTheGroupsChangesNothing) {
  for (const char* keys : {"a250/9{Enter}{Esc}", "a{Esc}", "o{Esc}", "y{Esc}", "r250/1{Enter}{Esc}"}) {
    ManagerBench bench;
    bench.build.area({.name = "AREA.A", .board = 1, .group = 'A', .exports = {"2:250/1"}});
    bench.build.write();
    // A broken last record shows that the file was not rewritten.
    std::vector<std::uint8_t> areas = bench.bytes("ORVEX.AR");
    areas.resize(areas.size() + 10, 0xEE);
    bench.system.dir.writeFile("config/ORVEX.AR", areas);
    // Without writing, the padded file stays in place. An ordinary run would rebuild it from the
    // builder first.
    auto run = bench.runWithoutWriting(std::string("{Timeout}e{F3}") + keys + "{Esc}{F10}{Esc}n");
    ASSERT_EQ(run.status, 0) << keys;
    EXPECT_EQ(bench.bytes("ORVEX.AR"), areas) << keys;
  }
}

TEST(GlobalEdit, AddingToAFullExportListLeavesItAsItIs) {
  ConfigRecord config;
  AreaList areas(config);
  std::vector<AreaRecord> records(2);
  setFieldText(records[0].areaName, "FULL");
  setFieldText(records[1].areaName, "ROOM");
  for (AreaRecord& record : records) record.group = 'A';
  // Fills slots 0 to 59 of FULL with 2:250/10 to 2:250/69, so no slot is free.
  for (std::uint16_t node = 0; node < 60; ++node) records[0].exports[node] = {2, 250, static_cast<std::uint16_t>(node + 10), 0};
  records[1].exports[0] = {2, 250, 100, 0};
  areas.assign(records, config);
  // Only ROOM takes the node, so the count is 1, and FULL's list compares equal to its input.
  EXPECT_EQ(addExportInGroups(areas, "A", {2, 250, 1, 0}), 1u);
  EXPECT_EQ(areas.entries().front().record.exports, records[0].exports);
  auto& room = areas.entries().back().record.exports;
  // The new 2:250/1 takes slot 0 and 2:250/100 moves to slot 1.
  EXPECT_EQ(room[0], (FidoAddress{2, 250, 1, 0}));
  EXPECT_EQ(room[1], (FidoAddress{2, 250, 100, 0}));
  EXPECT_FALSE(room[2].used());
}

}  // namespace
}  // namespace orv::editor

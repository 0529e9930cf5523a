/*
 * Checks that parseFormAddress reads one address from the front of the text, sets only the parts
 * it finds, and leaves the rest of the text, trimmed, for the caller.
 */
#include "editor/form_address.h"

#include <gtest/gtest.h>

namespace orv::editor {
namespace {

TEST(ParseFormAddress, EachFormSetsItsPartsAndKeepsTheRest) {
  struct Case {
    const char* text;
    bool given;
    uint16_t zone, net, node, point;
    const char* rest;
  } cases[] = {
      {"2:250/12.3", true, 2, 250, 12, 3, ""},
      {"  1:2/3  ", true, 1, 2, 3, 0, ""},
      {"300/7.1", true, 9, 300, 7, 1, ""},
      {"300/7", true, 9, 300, 7, 0, ""},
      {"44", true, 9, 8, 44, 0, ""},
      {".5", true, 9, 8, 7, 5, ""},
      {"44.5", true, 9, 8, 44, 5, ""},
      {"2:250/12 2:250/13  more ", true, 2, 250, 12, 0, "2:250/13  more"},
      {"   ", false, 0, 0, 0, 0, ""},
      {"", false, 0, 0, 0, 0, ""},
      {"2:", true, 2, 8, 7, 0, ""},  // numbers the text lacks keep their values
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    // Starting from 9:8/7.6 shows what each form sets. "44" sets the node and clears the point,
    // and ".5" keeps node 7. Blank text gives false with all four numbers zeroed.
    uint16_t zone = 9, net = 8, node = 7, point = 6;
    EXPECT_EQ(parseFormAddress(text, zone, net, node, point), c.given) << c.text;
    EXPECT_EQ(zone, c.zone) << c.text;
    EXPECT_EQ(net, c.net) << c.text;
    EXPECT_EQ(node, c.node) << c.text;
    EXPECT_EQ(point, c.point) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

}  // namespace
}  // namespace orv::editor

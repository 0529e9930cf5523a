// Every screen of orvconf as each kind of terminal draws it: with the VGA palette set, with
// 256 fixed colours (tmux, screen-256color) and with 8 or 16 colours (TERM=screen). No text may
// be drawn in the colour of its background.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "manager_bench.h"
#include "tui/terminal_colours.h"

namespace orv::editor {
namespace {

using tui::ColourDepth;

// The screens: menus, every form, both managers with their pickers, prompts and boxes.
const char* const kWalks[] = {
    "{Snap}{Timeout}{Snap}{Esc}{Snap}n",
    "{Timeout}g{Snap}s{Snap}{F10}d{Snap}{F10}B{Snap}{F10}a{Snap}{F10}p{Snap}{F10}o{Snap}{F10}{Esc}"
    "c{Snap}{F10}D{Snap}{F10}p{Snap}{F10}i{Snap}{Esc}{Esc}n",
    "{Timeout}gs{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}{Snap}x2:240/1{F10}{Esc}{Esc}n",
    "{Timeout}e{Snap}{F1}{Snap}{F1}{Snap}{Esc}{F2}{Snap}{F10}{F3}{Snap}{Esc}{F4}{Snap}{Esc}{F10}"
    "{F2}{Snap}{Esc}{F3}{Snap}{Esc}{F4}{Snap}{Esc}{Del}{Snap}n{Esc}{Snap}r{F10}{Esc}n",
    "{Timeout}n{Snap}{F1}{Snap}{F1}{Snap}{Esc}{F2}{Snap}{Esc}{F3}{Snap}{Esc}{F4}{Snap}{Esc}{F10}"
    "{F2}{Snap}{Esc}{F4}{Snap}{Esc}{Del}{Snap}n{F10}{Esc}n",
    "{Timeout}ii{Snap}{Esc}a{Snap}{Esc}{Esc}{Esc}{Esc}n",
};

std::vector<tui::ScreenImage> allScreens() {
  std::vector<tui::ScreenImage> screens;
  for (const char* walk : kWalks) {
    ManagerBench bench;
    bench.build.area({.name = "FIDO.NEWS", .board = 12, .exports = {"2:250/1"}, .comment = "News"});
    bench.build.node({.address = "2:250/1", .password = "SECRET", .groups = "A"});
    ManagerRun run;
    try {
      run = bench.run(walk);
    } catch (const tui::ScriptExhausted&) {
      ADD_FAILURE() << "the keys ran out: " << walk;
      continue;
    }
    EXPECT_EQ(run.status, 0) << walk;
    EXPECT_EQ(run.screen->keysLeft(), 0u) << walk;
    for (const auto& snap : run.screen->snapshots()) screens.push_back(snap);
  }
  return screens;
}

struct Depth {
  ColourDepth depth;
  int colours;
  const char* name;
};
constexpr Depth kDepths[] = {{ColourDepth::Palette, 256, "palette"},
                             {ColourDepth::Cube256, 256, "256 colours"},
                             {ColourDepth::Basic, 8, "8 colours"},
                             {ColourDepth::Basic, 16, "16 colours"}};

struct Rendering {
  std::uint8_t attr;
  std::pair<short, short> palette, cube;
  std::tuple<short, short, bool> basic;
  bool operator==(const Rendering&) const = default;
};

void PrintTo(const Rendering& r, std::ostream* out) {
  *out << "{" << int{r.attr} << ", {" << r.palette.first << ", " << r.palette.second << "}, {" << r.cube.first << ", "
       << r.cube.second << "}, {" << std::get<0>(r.basic) << ", " << std::get<1>(r.basic) << ", " << std::get<2>(r.basic)
       << "}}";
}

TEST(Colours, NoTextIsDrawnInTheColourOfItsBackground) {
  std::vector<tui::ScreenImage> screens = allScreens();
  ASSERT_GE(screens.size(), 30u);
  std::set<std::uint8_t> used;
  for (std::size_t n = 0; n < screens.size(); ++n) {
    for (int row = 0; row < tui::kScreenRows; ++row) {
      for (int col = 0; col < tui::kScreenCols; ++col) {
        std::uint8_t ch = screens[n].chars[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
        if (ch == ' ' || ch == 0) continue;  // a blank shows its background only
        std::uint8_t attr = screens[n].attr(row, col);
        used.insert(attr);
        for (const Depth& d : kDepths) {
          tui::TerminalColour colour = tui::terminalColour(attr, d.depth, d.colours);
          EXPECT_NE(tui::colourClass(colour.foreground, d.depth), tui::colourClass(colour.background, d.depth))
              << d.name << ": screen " << n << " row " << row << " col " << col << " attribute " << int{attr} << "\n"
              << screens[n].text();
        }
      }
    }
  }
  // Every attribute of the screens, drawn with the VGA palette, with the 256-colour cube and
  // grey ramp, and with 8 colours (foreground, background, bold).
  std::vector<Rendering> drawn;
  for (std::uint8_t attr : used) {
    auto p = tui::terminalColour(attr, ColourDepth::Palette, 256);
    auto c = tui::terminalColour(attr, ColourDepth::Cube256, 256);
    auto b = tui::terminalColour(attr, ColourDepth::Basic, 8);
    drawn.push_back({attr, {p.foreground, p.background}, {c.foreground, c.background}, {b.foreground, b.background, b.bold}});
  }
  EXPECT_EQ(drawn, (std::vector<Rendering>{
                       {0x07, {7, 0}, {248, 16}, {7, 0, false}},     // status line words
                       {0x0F, {15, 0}, {231, 16}, {7, 0, true}},     // status line keys
                       {0x13, {6, 4}, {37, 19}, {6, 4, false}},      // prompt border
                       {0x1B, {14, 4}, {87, 19}, {6, 4, true}},      // prompt body
                       {0x1F, {15, 4}, {231, 19}, {7, 4, true}},     // export window border
                       {0x20, {0, 2}, {16, 34}, {0, 2, false}},      // sub-menu bar
                       {0x30, {0, 6}, {16, 37}, {0, 6, false}},      // main menu bar
                       {0x3F, {15, 6}, {231, 37}, {0, 6, true}},     // export being edited
                       {0x60, {0, 3}, {16, 130}, {0, 3, false}},     // form title
                       {0x67, {7, 3}, {248, 130}, {0, 3, false}},    // form values
                       {0x6B, {14, 3}, {87, 130}, {0, 3, true}},     // form body
                       {0x6E, {11, 3}, {227, 130}, {0, 3, true}},    // form border, list numbers
                       {0x6F, {15, 3}, {231, 130}, {0, 3, true}},    // field labels
                       {0x70, {0, 7}, {16, 248}, {0, 7, false}},     // title bar, menu titles
                       {0x7A, {10, 7}, {83, 248}, {0, 7, true}},     // sub-menu border
                       {0x7B, {14, 7}, {87, 248}, {0, 7, true}},     // main menu border
                       {0x7E, {11, 7}, {227, 248}, {0, 7, true}},    // field being edited
                       {0x7F, {15, 7}, {231, 248}, {0, 7, true}},    // menu items, pick bar
                   }));
}

// Bit 7 blinks, as on the VGA text screen ("Working..."), whatever the terminal.
TEST(Colours, TheHighBitBlinks) {
  for (const Depth& d : kDepths) {
    EXPECT_TRUE(tui::terminalColour(0x9B, d.depth, d.colours).blink) << d.name;
    EXPECT_EQ(tui::terminalColour(0x9B, d.depth, d.colours).background, tui::terminalColour(0x1B, d.depth, d.colours).background)
        << d.name;
    EXPECT_FALSE(tui::terminalColour(0x1B, d.depth, d.colours).blink) << d.name;
  }
}

}  // namespace
}  // namespace orv::editor

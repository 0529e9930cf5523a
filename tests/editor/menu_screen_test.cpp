/*
 * Tests the orvconf screens on OrvconfBench's virtual screen: the title box, the main menu's text
 * and attributes, monochrome selection, a key typed during the title wait, hot keys into
 * sub-menus, help lines, forms and the save question. A script's {Snap} records a snapshot at that
 * point. Rows are compared as text through readable or readableScreen, and attributes as strings
 * of two hex digits for each cell.
 */
#include <gtest/gtest.h>

#include "orvconf_bench.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// All 25 rows of the main menu as readable text. A later test reuses it to show that closing a
// sub-menu brings back exactly this screen.
const std::vector<std::string> kMainMenuScreen = {
    "                          ORVEX Setup  -  Version 1.21",
    "",
    "",
    "",
    "",
    "     +---------[MAIN]---------+",
    "     | General configuration  |",
    "     | Compression programs   |",
    "     | Decompression programs |",
    "     | Echo areas             |",
    "     | Node export manager    |",
    "     | Pack routing           |",
    "     | Import/export          |",
    "     | eXit to DOS            |",
    "     +------------------------+",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    "",
    " Specify general system information",
    "",
};

// Builds the text attrLine gives for `count` cells of one attribute, two uppercase hex digits for
// each cell. For example, attrs(0x7B, 2) gives "7B7B". So offset 10 in attrLine is column 5.
std::string attrs(uint8_t attr, int count) {
  char hex[3];
  // Three bytes hold the two digits and the terminator that snprintf writes.
  std::snprintf(hex, sizeof hex, "%02X", attr);
  std::string result;
  for (int i = 0; i < count; ++i) result += hex;
  return result;
}

TEST(OrvconfScreens, TitleBoxThenFrameAndMainMenu) {
  OrvconfBench bench;
  // The first snapshot is the title box while it waits. {Timeout} ends the wait, so the second
  // snapshot is the menu.
  auto run = bench.run("{Snap}{Timeout}{Snap}{Esc}n");
  ASSERT_EQ(run.status, 0);
  ASSERT_EQ(run.screen->snapshots().size(), 2u);
  const auto& title = run.screen->snapshots()[0];
  EXPECT_EQ(readable(title.line(6)), "               #================================================#");
  EXPECT_EQ(readable(title.line(7)), "               H          ORVEX Setup  -  Version 1.21          H");
  EXPECT_EQ(readable(title.line(8)), "               H                                                H");
  EXPECT_EQ(readable(title.line(16)), "               #================================================#");

  const auto& menu = run.screen->snapshots()[1];
  EXPECT_EQ(readableScreen(menu), kMainMenuScreen);
  EXPECT_EQ(menu.attrLine(0), attrs(0x70, 80));                       // title bar
  // Row 5 is the top border. Its 26 cells from column 5 are 10 border cells, the 6 cells of
  // "[MAIN]" and 10 more border cells.
  EXPECT_EQ(menu.attrLine(5).substr(10, 52), attrs(0x7B, 10) + attrs(0x70, 6) + attrs(0x7B, 10));
  // Row 6: the border at column 5, one cell at 0x7F at column 6, the bar over columns 7 to 29 (23
  // cells), and the border at column 30. Row 7 below shows 24 cells at 0x7F where the bar would
  // be.
  EXPECT_EQ(menu.attrLine(6).substr(10, 52), attrs(0x7B, 1) + attrs(0x7F, 1) + attrs(0x30, 23) + attrs(0x7B, 1));
  EXPECT_EQ(menu.attrLine(7).substr(10, 52), attrs(0x7B, 1) + attrs(0x7F, 24) + attrs(0x7B, 1));
  // substr(62) starts at column 31, and 49 cells run from there to column 79.
  for (int row : {6, 14, 17, 18}) EXPECT_EQ(menu.attrLine(row).substr(62), attrs(0x07, 49)) << row;  // nothing beside the menu
  EXPECT_EQ(menu.attrLine(23), attrs(0x0F, 80));                      // status line
  EXPECT_EQ(menu.attrLine(2), attrs(0x07, 80));
}

TEST(OrvconfScreens, MonochromeSetWithSwitchOrWithoutColours) {
  struct Case {
    std::vector<std::string> args;
    bool colours;
    // The attribute expected at row 9, column 24, the save question's border, reached here by Esc
    // from the menu.
    uint8_t promptBorder;
  } cases[] = {
      {{}, true, 0x13}, {{"/m"}, true, 0x07}, {{"-M"}, true, 0x07}, {{}, false, 0x07}, {{"/C"}, false, 0x13},
      {{"/D", "/s"}, true, 0x13},
  };
  for (const auto& c : cases) {
    OrvconfBench bench;
    auto run = bench.run("{Timeout}{Esc}{Snap}{Esc}", c.args, c.colours);
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.screen->snapshots().at(0).attr(9, 24), c.promptBorder) << (c.args.empty() ? "" : c.args[0]);
  }
}

// A key typed while the title box waits is the menu's; Enter, Esc and Space only end the wait.
TEST(OrvconfScreens, AKeyTypedDuringTheTitleBoxIsTaken) {
  struct Case {
    const char* key;
    bool general;
  } cases[] = {{"g", true}, {"G", true}, {"{Down}", false}, {"{Enter}", false}, {"{Esc}", false}, {" ", false}};
  for (const auto& c : cases) {
    OrvconfBench bench;
    // No {Timeout} comes before the snapshot, so the typed key itself must end the title wait.
    auto run = bench.run(std::string(c.key) + "{Snap}{Esc}{Esc}n");
    ASSERT_EQ(run.status, 0) << c.key;
    ASSERT_EQ(run.screen->snapshots().size(), 1u) << c.key;
    const auto& shot = run.screen->snapshots()[0];
    // Row 7 held the title text while the box waited.
    EXPECT_EQ(shot.line(7).find("ORVEX Setup"), std::string::npos) << c.key;  // the title box is gone
    EXPECT_EQ(shot.text().find("[GENERAL]") != std::string::npos, c.general) << c.key;
    // g opens General with its first help line, {Down} moves to the second main item, and the
    // other keys leave the first item's help.
    std::string help = c.general ? "Primary node number and AKAs"
                       : std::string(c.key) == "{Down}" ? "Programs to use for packet compression"
                                                        : "Specify general system information";
    EXPECT_EQ(readable(shot.line(23)), " " + help) << c.key;
  }
}

TEST(OrvconfScreens, HotKeysOpenSubMenusAndEscReturnsWithTheItemKept) {
  OrvconfBench bench;
  auto run = bench.run("{Timeout}{Down}{Down}{Snap}g{Snap}{Down}{Snap}{Esc}{Snap}I{Snap}{Esc}{Esc}{Esc}");
  const auto& shots = run.screen->snapshots();
  ASSERT_EQ(shots.size(), 5u);
  EXPECT_EQ(readable(shots[0].line(23)), " Arguments to use with decompression programs");
  // Row 8, column 7 is the "D" of "Decompression programs", under the bar attribute.
  EXPECT_EQ(shots[0].attr(8, 7), 0x30);

  std::vector<std::string> general = {
      "     | Echo areas             |         +----[GENERAL]-----+",
      "     | Node export manager    |         | System addresses |",
      "     | Pack routing           |         | Domain names     |",
      "     | Import/export          |         | suBdirectories   |",
      "     | eXit to DOS            |         | Ambrel options   |",
      "     +------------------------+         | Product codes    |",
      "                                        | Other parameters |",
      "                                        +------------------+",
  };
  // The General sub-menu takes rows 9 to 16, starting at column 40 beside the main menu.
  for (size_t i = 0; i < general.size(); ++i) EXPECT_EQ(readable(shots[1].line(9 + static_cast<int>(i))), general[i]);
  EXPECT_EQ(readable(shots[1].line(23)), " Primary node number and AKAs");
  EXPECT_EQ(shots[1].attr(9, 40), 0x7A);    // sub-menu border
  EXPECT_EQ(shots[1].attr(9, 45), 0x70);    // its title
  // Offset 82 is column 41 and 36 hex digits are 18 cells: one at 0x7F, then 17 for the bar on
  // "System addresses".
  EXPECT_EQ(shots[1].attrLine(10).substr(82, 36), attrs(0x7F, 1) + attrs(0x20, 17));
  // The hot key moved the main bar to "General configuration" at row 6, and it stays there while
  // the sub-menu is open.
  EXPECT_EQ(shots[1].attr(6, 7), 0x30);     // the main menu keeps its bar on "General"
  EXPECT_EQ(readable(shots[2].line(23)), " Names of the domains to which you belong");

  // Esc closes the sub-menu; the main menu still has "General configuration" selected.
  EXPECT_EQ(readableScreen(shots[3]), kMainMenuScreen);
  EXPECT_EQ(shots[3].attr(6, 7), 0x30);

  EXPECT_EQ(readable(shots[4].line(11)), "     | Pack routing           |        +----[IMPORT/EXPORT]-----+");
  EXPECT_EQ(readable(shots[4].line(12)), "     | Import/export          |        | Import Areas.Bbs       |");
  EXPECT_EQ(readable(shots[4].line(23)), " Import echo configuration from AREAS.BBS");
  EXPECT_EQ(run.status, 0);
  // Every key of the script was read, so none of the three Escs was left over.
  EXPECT_EQ(run.screen->keysLeft(), 0u);
}

TEST(OrvconfScreens, EveryMenuItemNamesItsHelpLine) {
  struct Case {
    const char* keys;
    const char* help;
  } cases[] = {
      {"{Down}", "Programs to use for packet compression"},
      {"{Down}{Down}{Down}", "Echo area configuration"},
      {"{End}{Up}{Up}{Up}", "Specify information for other systems"},
      {"{End}{Up}{Up}", "Default routing for the PACK command"},
      {"{End}{Up}", "Import and/or export configuration information"},
      {"{End}", "Terminate program and return to DOS"},
      {"{Up}", "Terminate program and return to DOS"},
      {"g{Down}{Down}", "Subdirectories and message boards"},
      {"g{End}{Up}{Up}", "Options for Ambrel"},
      {"g{End}{Up}", "Type 2+ Product codes"},
      {"g{End}", "Miscellaneous parameters"},
      {"i{Down}", "Export echo configuration to file"},
      {"i{Down}{Down}", "Create an Areas.Bbs type file"},
      {"i{End}{Up}", "Export echos configuration according to group"},
      {"i{End}", "Export node configuration"},
  };
  for (const auto& c : cases) {
    OrvconfBench bench;
    auto run = bench.run(std::string("{Timeout}") + c.keys + "{Snap}{Esc}{Esc}{Esc}");
    ASSERT_FALSE(run.screen->snapshots().empty()) << c.keys;
    EXPECT_EQ(readable(run.screen->snapshots()[0].line(23)), std::string(" ") + c.help) << c.keys;
  }
}

TEST(OrvconfScreens, FormItemsOpenTheirFormsAndTheMenuComesBack) {
  struct Case {
    const char* keys;   // to the form, out of it and back to the main menu
    const char* title;
    int titleRow;
  } cases[] = {
      {"gs{Snap}2:280/5{F10}{Snap}{Esc}", "[System Addresses & Net Mail Boards]", 3},
      {"gd{Snap}{F10}{Snap}{Esc}", "[Domain Names]", 3},
      {"gB{Snap}/tmp{Enter}/tmp{Enter}/tmp{Enter}/tmp{Enter}{Up}{Up}{Up}{Up}{F10}{Snap}{Esc}", "[Subdirectories]", 3},
      {"ga{Snap}{F10}{Snap}{Esc}", "[Ambrel Options]", 2},
      {"gp{Snap}{F10}{Snap}{Esc}", "[Product Codes]", 8},
      {"go{Snap}{F10}{Snap}{Esc}", "[Other Parameters]", 3},
      {"c{Snap}{F10}{Snap}", "[Compression Programs]", 5},
      {"D{Snap}{F10}{Snap}", "[Decompression Programs]", 5},
      {"p{Snap}{F10}{Snap}", "[Pack Routing]", 2},
  };
  for (const auto& c : cases) {
    OrvconfBench bench;
    // Forms under General close back into their sub-menu, so those cases carry their own {Esc}.
    // The trailing Esc reaches the save question, and n declines it.
    auto run = bench.run(std::string("{Timeout}") + c.keys + "{Esc}n");
    const auto& shots = run.screen->snapshots();
    ASSERT_EQ(shots.size(), 2u) << c.keys;
    // Each title is looked for on the row its form draws it. The second snapshot, taken after F10,
    // must not show the title anywhere.
    EXPECT_NE(shots[0].line(c.titleRow).find(c.title), std::string::npos) << c.keys;
    EXPECT_EQ(shots[1].text().find(c.title), std::string::npos) << c.keys;
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.screen->keysLeft(), 0u) << c.keys;
  }
}

TEST(OrvconfScreens, ExitItemAndEscBothLeadToTheSaveQuestion) {
  // The lower and upper hot key, {End}{Enter} on the last item, and Esc from the menu.
  for (const char* keys : {"x", "X", "{End}{Enter}", "{Esc}"}) {
    OrvconfBench bench;
    auto run = bench.run(std::string("{Timeout}") + keys + "{Snap}n");
    ASSERT_EQ(run.screen->snapshots().size(), 1u) << keys;
    const auto& question = run.screen->snapshots()[0];
    // All rows are blank except the title row and the box rows 9 to 14, so the menu is cleared
    // before the question is drawn.
    std::vector<std::string> expected(25, "");
    expected[0] = "                          ORVEX Setup  -  Version 1.21";
    expected[9] = "                        +-------------------------------+";
    expected[10] = "                        |                               |";
    expected[11] = "                        |    Save new configuration?    |";
    expected[12] = "                        |             [Y/n]             |";
    expected[13] = "                        |                               |";
    expected[14] = "                        +-------------------------------+";
    EXPECT_EQ(readableScreen(question), expected) << keys;
    // The border uses 0x13, the same value the colour cases above expect at this cell.
    EXPECT_EQ(question.attr(9, 24), 0x13);
    EXPECT_EQ(question.attr(11, 30), 0x1B);
    EXPECT_EQ(run.status, 0);
  }
}

}  // namespace
}  // namespace orv::editor

/*
 * These tests drive the desktop, windows, menus, lists and message boxes through a VirtualScreen
 * that replays a scripted key sequence. Each {Snap} in a script stores a snapshot that a test can
 * read after the call returns, while image() shows the state once windows have closed. Assertions
 * compare character lines and hex attribute lines at fixed offsets, and attrLine uses two hex
 * digits per cell.
 */
#include <gtest/gtest.h>

#include "tui/desktop.h"
#include "tui/keys.h"
#include "tui/menu.h"
#include "tui/message_box.h"
#include "tui/pick_list.h"
#include "tui/virtual_screen.h"

namespace orv::tui {
namespace {

TEST(Window, DrawsBorderTitleAndTextAndGivesBackWhatItCovered) {
  VirtualScreen screen;
  Desktop desktop(screen);
  desktop.fillScreen('.', 0x11);
  // The fields are top, left, bottom and right, then border, border attribute and body attribute,
  // which gives a nine-column interior of two rows.
  Window* window = desktop.openWindow({1, 2, 4, 12, Border::Single, 0x6E, 0x6B});
  ASSERT_NE(window, nullptr);
  window->setTitle("[T]", TitlePlace::Centre, 0x60);
  // Interior text starts one column in, so only "Hello wo" fits before the right border.
  EXPECT_TRUE(window->print(0, 1, "Hello world, cut here"));
  EXPECT_TRUE(window->print(1, 0, "xyz", 0x4F));
  // Clearing from column 1 leaves only the "x" of "xyz", and the cleared cells take the body
  // attribute, as the check on row 3, column 4 shows.
  EXPECT_TRUE(window->clearToEndOfLine(1, 1));
  const ScreenImage& image = screen.image();
  EXPECT_EQ(image.line(0).substr(0, 14), "..............");
  EXPECT_EQ(image.line(1).substr(0, 14), "..\xDA\xC4\xC4\xC4[T]\xC4\xC4\xC4\xBF.");
  EXPECT_EQ(image.line(2).substr(2, 11), "\xB3 Hello wo\xB3");
  EXPECT_EQ(image.line(3).substr(2, 11), "\xB3x        \xB3");
  EXPECT_EQ(image.line(4).substr(2, 11), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(image.attr(1, 2), 0x6E);
  EXPECT_EQ(image.attr(1, 7), 0x60);
  EXPECT_EQ(image.attr(2, 4), 0x6B);
  EXPECT_EQ(image.attr(3, 3), 0x4F);
  EXPECT_EQ(image.attr(3, 4), 0x6B);
  // The interior has rows 0 and 1 only, so row 2 fails and sets the desktop error.
  EXPECT_FALSE(window->print(2, 0, "x"));
  EXPECT_EQ(desktop.lastErrorText(), "Invalid coordinates");
  desktop.closeWindow(window);
  for (int row = 0; row < kScreenRows; ++row) {
    EXPECT_EQ(screen.image().line(row), std::string(80, '.'));
    // The fill attribute 0x11 shows as "11" for each of the 80 cells, so closing restores both
    // characters and attributes.
    EXPECT_EQ(screen.image().attrLine(row), std::string(160, '1'));
  }
}

TEST(Window, RefusesWindowsOffTheScreen) {
  VirtualScreen screen;
  Desktop desktop(screen);
  EXPECT_EQ(desktop.openWindow({20, 70, 25, 79}), nullptr);
  EXPECT_EQ(desktop.lastError(), KitError::InvalidCoordinates);
  // A window whose left and right columns coincide is also refused.
  EXPECT_EQ(desktop.openWindow({5, 5, 6, 5}), nullptr);
}

TEST(KitErrors, TextsByNumber) {
  const std::vector<std::string> expected = {
      "No error", "Escape key was pressed", "Memory allocation error", "Record not found", "No active window",
      "Invalid coordinates", "Invalid format string", "No input fields defined", "String is too long",
      "Invalid box type", "Window has no border", "No hidden windows", "Window is not hidden",
      "No selectable menu items", "No menu items defined", "No end of menu specified", "No menu defined",
      "No begin of menu specified", "No form defined", "No begin of form specified", "No help record defined",
      "Help stack overflow", "Help stack underflow", "DOS error", "No files matched filespec",
      "Invalid tag identifier", "Path invalid or not found",
  };
  std::vector<std::string> texts;
  // Error numbers 0 to 26 follow the enum order, one text each.
  for (int number = 0; number < 27; ++number) texts.emplace_back(errorText(static_cast<KitError>(number)));
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(errorText(KitError::Escape), "Escape key was pressed");
  EXPECT_EQ(errorText(KitError::PathInvalid), "Path invalid or not found");
}

TEST(VirtualScreenScript, NamesAndTimeouts) {
  // "{{" gives a literal '{', braced names give key codes, and an unknown name throws.
  EXPECT_EQ(VirtualScreen::parseScript("a{Enter}{{{F10}"), (std::vector<int>{'a', KeyEnter, '{', KeyF10}));
  EXPECT_THROW(VirtualScreen::parseScript("{Nope}"), std::invalid_argument);
  VirtualScreen screen("{Timeout}x");
  EXPECT_EQ(screen.readKey(100), KeyTimeout);
  EXPECT_EQ(screen.readKey(-1), 'x');
  // Once the script is empty, a timed read reports a timeout, but a read with no time limit (-1)
  // throws ScriptExhausted.
  EXPECT_EQ(screen.readKey(100), KeyTimeout);
  EXPECT_THROW(screen.readKey(-1), ScriptExhausted);
}

struct MenuBench {
  explicit MenuBench(std::string_view script) : screen(script), desktop(screen) {}
  // Builds four items with tags 1 to 4; only tag 3 is not selectable and only tag 1 has an action.
  // Each help callback appends its item's digit, so the help log records every item the bar
  // visits. The lambdas hold references, so both logs must outlive the menu's run.
  Menu makeMenu(std::string& helpLog, std::string& actionLog) {
    Menu menu(desktop, {.window = {2, 3, 8, 20, Border::Single, 0x7B, 0x7F},
                        .title = "[M]", .hotAttr = 0x7E, .barWidth = 14, .initialTag = 2});
    const char* names[] = {"First item", "sEcond", "Disabled", "exIt"};
    const char hot[] = {'F', 'E', 'D', 'I'};
    for (int i = 0; i < 4; ++i) {
      MenuItem item{.row = i, .col = 1, .text = names[i], .hotKey = hot[i], .tag = i + 1, .selectable = i != 2};
      item.help = [&helpLog, i] { helpLog += static_cast<char>('1' + i); };
      if (i == 0) item.action = [&actionLog] { actionLog += "A"; };
      menu.addItem(std::move(item));
    }
    return menu;
  }
  // screen must stay declared before desktop, because desktop is constructed from it in the
  // initializer list.
  VirtualScreen screen;
  Desktop desktop;
};

TEST(Menu, DrawsItemsHotLettersBarAndDisabledItems) {
  MenuBench bench("{Snap}{Esc}");
  std::string help, actions;
  Menu menu = bench.makeMenu(help, actions);
  EXPECT_EQ(menu.run(), -1);
  EXPECT_EQ(bench.desktop.lastErrorText(), "Escape key was pressed");
  const ScreenImage& shown = bench.screen.snapshots().at(0);
  EXPECT_EQ(shown.line(2).substr(3, 18), "\xDA\xC4\xC4\xC4\xC4\xC4\xC4[M]\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xBF");
  EXPECT_EQ(shown.line(3).substr(3, 18), "\xB3 First item     \xB3");
  EXPECT_EQ(shown.line(4).substr(3, 18), "\xB3 sEcond         \xB3");
  EXPECT_EQ(shown.line(5).substr(3, 18), "\xB3 Disabled       \xB3");
  EXPECT_EQ(shown.line(6).substr(3, 18), "\xB3 exIt           \xB3");
  // Bar on the initial item (tag 2), 14 wide from the item column.
  EXPECT_EQ(shown.attrLine(4).substr(8, 34), "7F" "3030303030303030303030303030" "7F7B");
  // "First item" begins at cell 5, so its hot letter F is the first of these three cells.
  EXPECT_EQ(shown.attrLine(3).substr(10, 6), "7E7F7F");  // hot letter F
  EXPECT_EQ(shown.attrLine(6).substr(10, 8), "7F7F7E7F");  // hot letter I
  // The disabled item's row is drawn in an attribute of its own.
  EXPECT_EQ(shown.attr(5, 5), 0x78);
  EXPECT_EQ(shown.attr(2, 3), 0x7B);
  // Help fires once, for the initial item, before Esc.
  EXPECT_EQ(help, "2");
  // The window is gone afterwards.
  EXPECT_EQ(bench.screen.image().line(3), std::string(80, ' '));
}

TEST(Menu, MovesOverDisabledItemsWrapsAndRunsActions) {
  MenuBench bench("{Down}{Down}{Up}{Up}{Enter}{End}{Home}{Enter}");
  std::string help, actions;
  Menu menu = bench.makeMenu(help, actions);
  // From 2 Down to 4 (over the disabled 3), Down wraps to 1, Up wraps to 4, Up to 2; Enter on
  // an item without action returns its tag.
  EXPECT_EQ(menu.run(), 2);
  EXPECT_EQ(help, "24142");
  help.clear();
  Menu second = bench.makeMenu(help, actions);
  // End to 4, Home to 1, Enter runs its action; the script then runs out.
  EXPECT_THROW(second.run(), ScriptExhausted);
  // End gives 4, Home gives 1, and the second 1 comes after Enter runs the action while the menu
  // stays open.
  EXPECT_EQ(help, "2411");
  EXPECT_EQ(actions, "A");
}

TEST(Menu, HotKeysInEitherCaseChooseAtOnceAndActionsKeepTheMenuOpen) {
  MenuBench bench("f{Snap}Fd{Esc}");
  std::string help, actions;
  Menu menu = bench.makeMenu(help, actions);
  EXPECT_EQ(menu.run(), -1);
  // f and F both run the first item's action, and d is ignored.
  EXPECT_EQ(actions, "AA");  // 'd' belongs to an item that cannot be chosen
  const ScreenImage& afterAction = bench.screen.snapshots().at(0);
  EXPECT_EQ(afterAction.attr(3, 5), 0x30);  // still open, bar stays on the item
  // The 'i' is appended after the first script is used up, so the new menu chooses exIt, which has
  // no action, and returns its tag.
  bench.screen.addKeys("i");
  Menu again = bench.makeMenu(help, actions);
  EXPECT_EQ(again.run(), 4);
}

TEST(Menu, ReportsMenusThatCannotRun) {
  VirtualScreen screen;
  Desktop desktop(screen);
  // A menu with no items and one whose items are all unselectable are refused with different
  // errors.
  Menu empty(desktop, {.window = {0, 0, 5, 20}});
  EXPECT_EQ(empty.run(), -1);
  EXPECT_EQ(desktop.lastError(), KitError::NoMenuItems);
  Menu disabled(desktop, {.window = {0, 0, 5, 20}});
  disabled.addItem({.row = 0, .col = 0, .text = "x", .tag = 1, .selectable = false});
  EXPECT_EQ(disabled.run(), -1);
  EXPECT_EQ(desktop.lastError(), KitError::NoSelectableItems);
}

TEST(PickList, ChoosesScrollsAndEscapes) {
  std::vector<std::string> entries;
  for (int i = 0; i <= 30; ++i) entries.push_back("Entry " + std::to_string(i));
  VirtualScreen screen("{Down}{Snap}{PgDn}{Snap}{Enter}{End}{Esc}");
  Desktop desktop(screen);
  ListSpec layout{.top = 3, .left = 10, .bottom = 9, .right = 30, .borderAttr = 0x13, .bodyAttr = 0x1B, .barAttr = 0x7F};
  // The interior spans rows 4 to 8, so it shows five entries. Down moves from 2 to 3 and PgDn
  // moves five more to 8, which Enter returns.
  EXPECT_EQ(pickList(desktop, layout, entries, 2), 3 + 5);
  const auto& first = screen.snapshots().at(0);
  // Entry text starts right after the border column, with no leading blank.
  EXPECT_EQ(first.line(4).substr(10, 21), "\xB3" "Entry 0            \xB3");
  EXPECT_EQ(first.attr(7, 11), 0x7F);  // Entry 3 under the bar
  EXPECT_EQ(first.attr(6, 11), 0x1B);
  const auto& scrolled = screen.snapshots().at(1);
  // After the PgDn the list has scrolled, and Entry 8 sits on the bottom interior row under the
  // bar.
  EXPECT_EQ(scrolled.line(8).substr(11, 7), "Entry 8");
  EXPECT_EQ(scrolled.attr(8, 11), 0x7F);
  // Esc returns -1 and sets the Escape error, and the list's window is gone afterwards.
  EXPECT_EQ(pickList(desktop, layout, entries, 0), -1);
  EXPECT_EQ(desktop.lastError(), KitError::Escape);
  EXPECT_EQ(screen.image().line(4), std::string(80, ' '));
}

TEST(CheckList, TogglesMarksAndFinishesWithF10OrEsc) {
  VirtualScreen screen("{Enter}{Down}{Down} {Snap}{Up}{Up}{Enter}{F10}");
  Desktop desktop(screen);
  std::vector<bool> checked;
  // Enter and space both toggle: item 0 is marked, item 2 is marked, then item 0 is unmarked, and
  // F10 ends the list and is returned.
  EXPECT_EQ(checkList(desktop, {.top = 3, .left = 40}, {"2:250/1.0", "2:250/2.0", "2:250/3.0"}, checked), KeyF10);
  EXPECT_EQ(checked, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(screen.snapshots().at(0).line(4).substr(40, 14), "\xB3\xFB 2:250/1.0  ");
  EXPECT_EQ(screen.snapshots().at(0).line(6).substr(40, 14), "\xB3\xFB 2:250/3.0  ");
}

TEST(MessageBox, WaitsForAKeyOrTheTimeOut) {
  VirtualScreen screen("{Snap}q{Timeout}");
  Desktop desktop(screen);
  MessageBoxSpec layout{.window = {9, 24, 14, 56, Border::Single, 0x13, 0x1B}, .firstRow = 1};
  // With firstRow 1 the text starts on screen row 11, and each line is centred in the 31-column
  // interior, for example 4 blanks on each side of the 23-character question.
  EXPECT_EQ(messageBox(desktop, layout, {"Save new configuration?", "[Y/n]"}), 'q');
  const auto& shown = screen.snapshots().at(0);
  EXPECT_EQ(shown.line(11).substr(24, 33), "\xB3    Save new configuration?    \xB3");
  EXPECT_EQ(shown.line(12).substr(24, 33), "\xB3             [Y/n]             \xB3");
  // The {Timeout} entry answers the 5000 ms wait, so the box returns KeyTimeout and then closes.
  EXPECT_EQ(messageBox(desktop, layout, {"x"}, 5000), KeyTimeout);
  EXPECT_EQ(screen.image().line(11), std::string(80, ' '));
}

}  // namespace
}  // namespace orv::tui

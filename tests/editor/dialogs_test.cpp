/*
 * Drives the yes/no, discard-or-redo, error and help-line dialogs with scripted keys on a virtual
 * screen, checking both the answer and what was drawn, then checks the fatal-error texts and what
 * kitFailure throws. A script starting with {Snap} records the screen while the dialog waits for
 * its first key, so snapshot 0 can still be checked after the call has returned.
 */
#include "editor/dialogs.h"

#include <gtest/gtest.h>

#include "editor/fatal.h"
#include "screen_text.h"
#include "tui/keys.h"

namespace orv::editor {
namespace {

struct DialogBench {
  // Initializers run in declaration order, and the desktop draws on the screen while the session
  // uses the desktop, so these three fields must stay in this order.
  explicit DialogBench(std::string_view script) : screen(script), desktop(screen), session(desktop) {}
  tui::VirtualScreen screen;
  tui::Desktop desktop;
  EditorSession session;
};

// Letters count in either case and other keys are passed over, so "qz1Y" answers Yes. Enter takes
// the default and Esc gives None. The default letter is the capital one in the prompt.
TEST(Dialogs, AskYesNoLettersEnterDefaultAndEsc) {
  struct Case {
    const char* keys;
    bool defaultYes;
    Answer answer;
  } cases[] = {
      {"y", false, Answer::Yes}, {"N", true, Answer::No},      {"{Enter}", true, Answer::Yes},
      {"{Enter}", false, Answer::No}, {"{Esc}", true, Answer::None}, {"qz1Y", false, Answer::Yes},
  };
  for (const auto& c : cases) {
    DialogBench bench(std::string("{Snap}") + c.keys);
    EXPECT_EQ(askYesNo(bench.session, {"Delete it?"}, c.defaultYes), c.answer) << c.keys;
    std::string shown = bench.screen.snapshots().at(0).text();
    EXPECT_NE(shown.find(c.defaultYes ? "[Y/n]" : "[y/N]"), std::string::npos);
    EXPECT_NE(shown.find("Delete it?"), std::string::npos);
    EXPECT_EQ(bench.desktop.windowCount(), 0u);
  }
}

// Only d, in either case, discards. r, Enter and Esc all choose Redo, which is the capital letter
// in [d/R], and x is passed over.
TEST(Dialogs, DiscardOrRedo) {
  struct Case {
    const char* keys;
    bool discard;
  } cases[] = {{"d", true}, {"D", true}, {"r", false}, {"R", false}, {"{Enter}", false}, {"{Esc}", false}, {"xd", true}};
  for (const auto& c : cases) {
    DialogBench bench(std::string("{Snap}") + c.keys);
    EXPECT_EQ(askDiscardOrRedo(bench.session), c.discard) << c.keys;
    auto shown = readableScreen(bench.screen.snapshots().at(0));
    EXPECT_EQ(shown[9], "                        +-------------------------------+");
    EXPECT_EQ(shown[11], "                        |   Discard changes or Redo?    |");
    EXPECT_EQ(shown[12], "                        |             [d/R]             |");
    EXPECT_EQ(shown[14], "                        +-------------------------------+");
  }
}

// The box starts two rows below the cursor, or four rows above it for cursor rows 21 and 24. It
// starts at the cursor column unless it would pass the right edge: it is 27 columns wide, so for
// column 70 it starts at 53 and ends at 79. The single x key closes it.
TEST(Dialogs, ShowErrorSitsBelowTheCursorOrAboveItNearTheBottomAndBeeps) {
  struct Case {
    int cursorRow, cursorCol, boxTop, boxLeft;
  } cases[] = {{10, 30, 12, 30}, {20, 5, 22, 5}, {21, 30, 17, 30}, {24, 0, 20, 0}, {5, 70, 7, 53}};
  for (const auto& c : cases) {
    DialogBench bench("{Snap}x");
    bench.desktop.moveCursor(c.cursorRow, c.cursorCol);
    showError(bench.session, "Board Number too large!");
    auto shown = readableScreen(bench.screen.snapshots().at(0));
    std::string pad(static_cast<size_t>(c.boxLeft), ' ');
    EXPECT_EQ(shown[static_cast<size_t>(c.boxTop)], pad + "+--------[ Error ]--------+") << c.cursorRow;
    EXPECT_EQ(shown[static_cast<size_t>(c.boxTop + 1)], pad + "| Board Number too large! |") << c.cursorRow;
    EXPECT_EQ(bench.screen.beeps(), 1);
    EXPECT_EQ(bench.screen.keysLeft(), 0u);
  }
}

// A help line starts one column in and replaces the whole previous one, so nothing of the longer
// text remains.
TEST(Dialogs, HelpLineGoesToTheStatusWindow) {
  DialogBench bench("");
  bench.session.statusWindow = bench.desktop.openWindow({23, 0, 24, 79, tui::Border::None, 0x0F, 0x0F});
  showHelpLine(bench.session, "A rather long help line");
  showHelpLine(bench.session, "Short");
  EXPECT_EQ(readable(bench.screen.image().line(23)), " Short");
}

TEST(FatalErrors, MessagesByCode) {
  EXPECT_EQ(fatalErrorMessage(1), "Delete the configuration files and start again!");
  EXPECT_EQ(fatalErrorMessage(2, "Invalid coordinates"), "CXL Error: Invalid coordinates");
  EXPECT_EQ(fatalErrorMessage(3), "Insufficient Memory!");
  EXPECT_EQ(fatalErrorMessage(10, "Permission denied"), "File I/O Error: Permission denied");
  EXPECT_EQ(fatalErrorMessage(7), "Unknown Error. Code is 7");
}

TEST(FatalErrors, KitFailureClosesEveryWindowAndCarriesTheKitText) {
  DialogBench bench("");
  bench.desktop.openWindow({1, 1, 5, 20});
  // A window reaching row 30 is refused, and kitFailure puts the text of that refusal after "CXL
  // Error: ".
  EXPECT_EQ(bench.desktop.openWindow({1, 1, 30, 20}), nullptr);
  try {
    kitFailure(bench.desktop);
    FAIL() << "kitFailure returned";
  } catch (const EditorFatal& fatal) {
    EXPECT_EQ(fatal.code, 2);
    EXPECT_EQ(fatal.message, "CXL Error: Invalid coordinates");
  }
  EXPECT_EQ(bench.desktop.windowCount(), 0u);
}

}  // namespace
}  // namespace orv::editor

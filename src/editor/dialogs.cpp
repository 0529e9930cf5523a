/*
 * These are the editor's small modal prompts: an error box near the cursor, a discard-or-redo
 * question, a yes/no question and the status-line help text. The two questions share
 * openQuestionBox, which can size and centre the box, prints the lines centred from row 1, and
 * returns an open window that the caller closes itself after reading keys. showError holds its box
 * in a ScopedWindow instead. A window that cannot be opened ends the editor through kitFailure.
 */
#include "editor/dialogs.h"

#include <algorithm>

#include "editor/fatal.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

WindowSpec promptBox(const EditorSession& session, int top, int left, int bottom, int right) {
  return {top, left, bottom, right, Border::Single, session.attrs->promptBorder, session.attrs->promptBody};
}

// Opens a box with centred lines from its second row; fatal when it cannot be opened.
Window* openQuestionBox(EditorSession& session, WindowSpec layout, const std::vector<std::string>& lines) {
  size_t longest = 0;
  for (const auto& line : lines) longest = std::max(longest, line.size());
  // A negative top means the box is centred, and the caller's left, bottom and right are replaced.
  // The box is lines plus 4 rows high and longest plus 8 columns wide, so two lines with the
  // longest at 24 give a box of 6 by 32.
  if (layout.top < 0) {
    int height = static_cast<int>(lines.size()) + 4;
    int width = static_cast<int>(longest) + 8;
    layout.top = (kScreenRows - height) / 2;
    layout.left = (kScreenCols - width) / 2;
    layout.bottom = layout.top + height - 1;
    layout.right = layout.left + width - 1;
  }
  layout.border = Border::Single;
  layout.borderAttr = session.attrs->promptBorder;
  layout.bodyAttr = session.attrs->promptBody;
  Window* box = session.desktop.openWindow(layout);
  if (box == nullptr) kitFailure(session.desktop);
  for (size_t i = 0; i < lines.size(); ++i) {
    // The column is clamped at 0, so a line wider than the box starts at its left edge instead of
    // a negative column.
    int col = std::max(0, (box->cols() - static_cast<int>(lines[i].size())) / 2);
    box->print(1 + static_cast<int>(i), col, lines[i]);
  }
  return box;
}

}  // namespace

void showError(EditorSession& session, const std::string& text) {
  Desktop& desktop = session.desktop;
  int width = static_cast<int>(text.size()) + 4;
  // The box goes 4 rows above the cursor, or 2 rows below it when the cursor is above row 21.
  // Cursor row 10 gives top 12; row 22 gives top 18.
  int top = desktop.cursorRow() - 4;
  if (desktop.cursorRow() < 21) top += 6;
  // The box is pulled left so it fits the screen width, but never past column 0, and its right
  // edge is also clipped to the last column.
  int left = std::min(desktop.cursorCol(), kScreenCols - width);
  left = std::max(0, left);
  WindowSpec layout = promptBox(session, top, left, top + 2, std::min(kScreenCols - 1, left + width - 1));
  ScopedWindow box(desktop, layout);
  if (!box) kitFailure(desktop);
  box->setTitle("[ Error ]", TitlePlace::Centre, session.attrs->promptBorder);
  box->print(0, 1, text);
  desktop.beep();
  desktop.readKey();
}

bool askDiscardOrRedo(EditorSession& session) {
  Window* box = openQuestionBox(session, {9, 24, 14, 56}, {"Discard changes or Redo?", "[d/R]"});
  bool discard = false;
  for (;;) {
    int key = session.desktop.readKey();
    if (key == 'd' || key == 'D') {
      discard = true;
      break;
    }
    // Enter and Esc count as Redo, and any other key is ignored and read again.
    if (key == 'r' || key == 'R' || key == KeyEnter || key == KeyEsc) break;
  }
  session.desktop.closeWindow(box);
  return discard;
}

Answer askYesNo(EditorSession& session, const std::vector<std::string>& lines, bool defaultYes, WindowSpec layout,
                bool hintLine) {
  std::vector<std::string> shown = lines;
  if (hintLine) shown.push_back(defaultYes ? "[Y/n]" : "[y/N]");
  Window* box = openQuestionBox(session, layout, shown);
  Answer answer = Answer::None;
  for (;;) {
    int key = session.desktop.readKey();
    if (key == 'y' || key == 'Y') answer = Answer::Yes;
    if (key == 'n' || key == 'N') answer = Answer::No;
    // Enter takes the default. Esc breaks out with the answer still None, and any other key loops.
    if (key == KeyEnter) answer = defaultYes ? Answer::Yes : Answer::No;
    if (key == KeyEsc || answer != Answer::None) break;
  }
  session.desktop.closeWindow(box);
  return answer;
}

void showHelpLine(EditorSession& session, const std::string& text) {
  // Does nothing when no status window has been set.
  if (session.statusWindow == nullptr) return;
  session.statusWindow->clearToEndOfLine(0, 0);
  session.statusWindow->print(0, 1, text);
}

}  // namespace orv::editor

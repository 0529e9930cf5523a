/*
 * Sizes a box to its text when the spec leaves sides at -1, prints the lines, and returns the
 * first key or a timeout. Height counts the two border rows plus firstRow. For two lines of at
 * most 20 characters with firstRow 0, the box is 24 by 4 at top 10, left 28, bottom 13, right 51.
 */
#include "tui/message_box.h"

#include <algorithm>

#include "tui/keys.h"

namespace orv::tui {

int messageBox(Desktop& desktop, const MessageBoxSpec& layout, const std::vector<std::string>& lines, int timeoutMs) {
  WindowSpec window = layout.window;
  size_t longest = layout.title.size();
  for (const auto& line : lines) longest = std::max(longest, line.size());
  int width = static_cast<int>(longest) + 4;
  int height = static_cast<int>(lines.size()) + layout.firstRow + 2;
  if (window.top < 0) window.top = (kScreenRows - height) / 2;
  if (window.left < 0) window.left = (kScreenCols - width) / 2;
  if (window.bottom < 0) window.bottom = window.top + height - 1;
  if (window.right < 0) window.right = window.left + width - 1;
  ScopedWindow box(desktop, window);
  if (!box) return KeyTimeout;
  if (!layout.title.empty()) box->setTitle(layout.title, TitlePlace::Centre, layout.titleAttr);
  for (size_t i = 0; i < lines.size(); ++i) {
    int row = layout.firstRow + static_cast<int>(i);
    // The clamp at 0 keeps a line wider than the box starting at column 0.
    int col = layout.centreLines ? std::max(0, (box->cols() - static_cast<int>(lines[i].size())) / 2) : 1;
    box->print(row, col, lines[i]);
  }
  return desktop.readKey(timeoutMs);
}

}  // namespace orv::tui

/*
 * Keeps the screen as a stack of framed windows over one Screen back end. Every cell goes through
 * Desktop::put, which records it in a mirror of the screen and passes it on. That mirror lets a
 * window copy the cells under it when it opens and write them back when it closes. Windows count
 * positions inside their border and report bad positions through the desktop's last error.
 */
#include "tui/desktop.h"

#include <algorithm>
#include <utility>

#include "tui/keys.h"

namespace orv::tui {

namespace {

struct BoxChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

constexpr BoxChars kSingleBox = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr BoxChars kDoubleBox = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

}  // namespace

Window::Window(Desktop& desktop, const WindowSpec& layout) : desktop_(desktop), spec_(layout) {}

// A bordered window from row 2 to row 10 has 10 - 2 + 1 - 2 = 7 body rows; without a border it has
// 9.
int Window::rows() const { return spec_.bottom - spec_.top + 1 - 2 * inset(); }
int Window::cols() const { return spec_.right - spec_.left + 1 - 2 * inset(); }

// The edge loops stop one cell short of each end, so the four corners are put separately after
// them.
void Window::drawFrame() {
  for (int row = spec_.top; row <= spec_.bottom; ++row) {
    for (int col = spec_.left; col <= spec_.right; ++col) desktop_.put(row, col, ' ', spec_.bodyAttr);
  }
  if (spec_.border == Border::None) return;
  const BoxChars& box = spec_.border == Border::Double ? kDoubleBox : kSingleBox;
  uint8_t attr = spec_.borderAttr;
  for (int col = spec_.left + 1; col < spec_.right; ++col) {
    desktop_.put(spec_.top, col, box.horizontal, attr);
    desktop_.put(spec_.bottom, col, box.horizontal, attr);
  }
  for (int row = spec_.top + 1; row < spec_.bottom; ++row) {
    desktop_.put(row, spec_.left, box.vertical, attr);
    desktop_.put(row, spec_.right, box.vertical, attr);
  }
  desktop_.put(spec_.top, spec_.left, box.topLeft, attr);
  desktop_.put(spec_.top, spec_.right, box.topRight, attr);
  desktop_.put(spec_.bottom, spec_.left, box.bottomLeft, attr);
  desktop_.put(spec_.bottom, spec_.right, box.bottomRight, attr);
}

void Window::setTitle(std::string_view text, TitlePlace place, uint8_t attr) {
  int width = spec_.right - spec_.left + 1;
  if (spec_.border == Border::None || width < 3) return;
  if (static_cast<int>(text.size()) > width - 2) text = text.substr(0, static_cast<size_t>(width - 2));
  int length = static_cast<int>(text.size());
  int col = spec_.left + 1;
  // Centred in a 20-wide window that starts at column 10, a 6-character title begins at 10 + (20 -
  // 6) / 2 = 17. Placed right, it ends one cell left of the right corner.
  if (place == TitlePlace::Centre) col = spec_.left + (width - length) / 2;
  if (place == TitlePlace::Right) col = spec_.right - length;
  for (int i = 0; i < length; ++i) desktop_.put(spec_.top, col + i, static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr);
}

bool Window::print(int row, int col, std::string_view text) { return print(row, col, text, spec_.bodyAttr); }

bool Window::print(int row, int col, std::string_view text, uint8_t attr) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols()) {
    desktop_.setError(KitError::InvalidCoordinates);
    return false;
  }
  // Text running past the right edge is cut: in a 30-column body, 10 characters printed from
  // column 25 show only their first 5.
  int count = std::min(static_cast<int>(text.size()), cols() - col);
  for (int i = 0; i < count; ++i) {
    desktop_.put(screenRow(row), screenCol(col + i), static_cast<uint8_t>(text[static_cast<size_t>(i)]), attr);
  }
  return true;
}

bool Window::fill(int row, int col, int count, uint8_t ch, uint8_t attr) {
  if (row < 0 || row >= rows() || col < 0 || col >= cols()) {
    desktop_.setError(KitError::InvalidCoordinates);
    return false;
  }
  count = std::min(count, cols() - col);
  for (int i = 0; i < count; ++i) desktop_.put(screenRow(row), screenCol(col + i), ch, attr);
  return true;
}

bool Window::clearToEndOfLine(int row, int col) { return fill(row, col, cols() - col, ' ', spec_.bodyAttr); }

void Window::clear() {
  for (int row = 0; row < rows(); ++row) fill(row, 0, cols(), ' ', spec_.bodyAttr);
}

Desktop::Desktop(Screen& screen)
    : screen_(screen), cells_(static_cast<size_t>(kScreenRows * kScreenCols), {' ', 0x07}) {}

Desktop::~Desktop() { closeAllWindows(); }

Window* Desktop::openWindow(const WindowSpec& layout) {
  // A bordered window needs at least three rows and three columns, so that the frame has its
  // corners and the body at least one cell.
  int minimum = layout.border == Border::None ? 0 : 2;
  if (layout.top < 0 || layout.left < 0 || layout.bottom >= kScreenRows || layout.right >= kScreenCols ||
      layout.bottom - layout.top < minimum || layout.right - layout.left < minimum) {
    setError(KitError::InvalidCoordinates);
    return nullptr;
  }
  auto window = std::unique_ptr<Window>(new Window(*this, layout));
  for (int row = layout.top; row <= layout.bottom; ++row) {
    // The covered cells are saved row by row from the top left; closeWindow walks the rectangle in
    // the same order when it writes them back.
    for (int col = layout.left; col <= layout.right; ++col) window->covered_.push_back(cells_[index(row, col)]);
  }
  window->drawFrame();
  windows_.push_back(std::move(window));
  screen_.flush();
  return windows_.back().get();
}

void Desktop::closeWindow(Window* window) {
  auto found = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == window; });
  if (found == windows_.end()) {
    setError(KitError::NoActiveWindow);
    return;
  }
  const WindowSpec& layout = window->spec_;
  size_t i = 0;
  for (int row = layout.top; row <= layout.bottom; ++row) {
    for (int col = layout.left; col <= layout.right; ++col, ++i) {
      // Writes back what lay under the window when it opened, through put, so that both the mirror
      // and the back end get it.
      put(row, col, window->covered_[i].first, window->covered_[i].second);
    }
  }
  windows_.erase(found);
  screen_.flush();
}

// Closes the most recently opened window first, so each one restores the screen as it was before
// it opened. The last one leaves the screen as it was before any window.
void Desktop::closeAllWindows() {
  while (!windows_.empty()) closeWindow(windows_.back().get());
}

void Desktop::put(int row, int col, uint8_t ch, uint8_t attr) {
  // Positions off the screen are dropped without setting an error.
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  cells_[index(row, col)] = {ch, attr};
  screen_.put(row, col, ch, attr);
}

void Desktop::fillScreen(uint8_t ch, uint8_t attr) {
  for (int row = 0; row < kScreenRows; ++row) {
    for (int col = 0; col < kScreenCols; ++col) put(row, col, ch, attr);
  }
}

int Desktop::readKey(int timeoutMs) {
  screen_.flush();
  // A pushed-back key is returned at once, whatever the timeout, and only once.
  if (pushedBack_ >= 0) return std::exchange(pushedBack_, -1);
  return screen_.readKey(timeoutMs);
}

void Desktop::moveCursor(int row, int col) {
  cursorRow_ = row;
  cursorCol_ = col;
  screen_.moveCursor(row, col);
}

}  // namespace orv::tui

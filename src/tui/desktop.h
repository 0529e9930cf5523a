#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tui/errors.h"
#include "tui/screen.h"

namespace orv::tui {

enum class Border { None, Single, Double };
enum class TitlePlace { Left, Centre, Right };

struct WindowSpec {
  int top = 0, left = 0, bottom = 0, right = 0;  // screen rows and columns, border included
  Border border = Border::Single;
  uint8_t borderAttr = 0x07;
  uint8_t bodyAttr = 0x07;
};

class Desktop;

// A rectangle of the screen that remembers what it covers. Positions given to its output
// operations count from the top left cell inside the border.
class Window {
 public:
  int rows() const;
  int cols() const;
  const WindowSpec& layout() const { return spec_; }
  uint8_t bodyAttr() const { return spec_.bodyAttr; }

  void setTitle(std::string_view text, TitlePlace place, uint8_t attr);
  // Text in the body attribute or the given one; cut at the right edge. False (and the kit
  // error "Invalid coordinates") when the position lies outside the window.
  bool print(int row, int col, std::string_view text);
  bool print(int row, int col, std::string_view text, uint8_t attr);
  bool fill(int row, int col, int count, uint8_t ch, uint8_t attr);
  bool clearToEndOfLine(int row, int col);
  void clear();
  // Screen position of a window position.
  int screenRow(int row) const { return spec_.top + inset() + row; }
  int screenCol(int col) const { return spec_.left + inset() + col; }

 private:
  friend class Desktop;
  Window(Desktop& desktop, const WindowSpec& layout);
  int inset() const { return spec_.border == Border::None ? 0 : 1; }
  void drawFrame();

  Desktop& desktop_;
  WindowSpec spec_;
  std::vector<std::pair<uint8_t, uint8_t>> covered_;  // cells under the window, row by row
};

// The screen of the kit: the stack of open windows over one back end, the key reader and the
// error of the last failed operation.
class Desktop {
 public:
  explicit Desktop(Screen& screen);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  Screen& screen() { return screen_; }

  // Opens a window over the others; nullptr (with "Invalid coordinates") when it does not fit
  // the screen.
  Window* openWindow(const WindowSpec& layout);
  // Closes the window and gives back what it covered.
  void closeWindow(Window* window);
  void closeAllWindows();
  size_t windowCount() const { return windows_.size(); }

  void put(int row, int col, uint8_t ch, uint8_t attr);
  uint8_t charAt(int row, int col) const { return cells_[index(row, col)].first; }
  uint8_t attrAt(int row, int col) const { return cells_[index(row, col)].second; }
  void fillScreen(uint8_t ch, uint8_t attr);

  int readKey(int timeoutMs = -1);
  // The next readKey returns this key first (a key that ended a wait and belongs to what follows).
  void pushBackKey(int key) { pushedBack_ = key; }
  void discardTypeAhead() { screen_.discardTypeAhead(); }
  void beep() { screen_.beep(); }
  void showCursor(bool visible) { screen_.showCursor(visible); }
  void moveCursor(int row, int col);
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }

  KitError lastError() const { return lastError_; }
  std::string_view lastErrorText() const { return errorText(lastError_); }
  void setError(KitError error) { lastError_ = error; }

 private:
  static size_t index(int row, int col) { return static_cast<size_t>(row * kScreenCols + col); }

  Screen& screen_;
  std::vector<std::pair<uint8_t, uint8_t>> cells_;
  std::vector<std::unique_ptr<Window>> windows_;
  KitError lastError_ = KitError::None;
  int cursorRow_ = 0, cursorCol_ = 0;
  int pushedBack_ = -1;
};

// Closes its window when it goes out of scope.
class ScopedWindow {
 public:
  ScopedWindow(Desktop& desktop, const WindowSpec& layout)
      : desktop_(desktop), window_(desktop.openWindow(layout)) {}
  ~ScopedWindow() {
    if (window_ != nullptr) desktop_.closeWindow(window_);
  }
  ScopedWindow(const ScopedWindow&) = delete;
  ScopedWindow& operator=(const ScopedWindow&) = delete;
  explicit operator bool() const { return window_ != nullptr; }
  Window* get() const { return window_; }
  Window* operator->() const { return window_; }
  Window& operator*() const { return *window_; }

 private:
  Desktop& desktop_;
  Window* window_;
};

}  // namespace orv::tui

#pragma once
#include <cstdint>

namespace orv::tui {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

// Thrown by a screen when its terminal has gone away or the program was told to end (SIGHUP,
// SIGTERM): the program gives the terminal back and ends without writing anything.
struct TerminalLost {
  int signal;  // SIGHUP also when the terminal just went away
};

// One back end of the window kit: a real terminal or the virtual screen of the tests.
// Cells hold a code page 437 byte and a CGA attribute (low nibble foreground, high nibble
// background).
class Screen {
 public:
  virtual ~Screen() = default;
  virtual void put(int row, int col, uint8_t ch, uint8_t attr) = 0;
  virtual void flush() = 0;
  // Waits for a key; timeoutMs < 0 waits for ever. Returns KeyTimeout when the time ran out.
  // Throws TerminalLost when there will be no more keys.
  virtual int readKey(int timeoutMs) = 0;
  // Throws away keys typed ahead.
  virtual void discardTypeAhead() = 0;
  virtual void beep() = 0;
  virtual void showCursor(bool visible) = 0;
  virtual void moveCursor(int row, int col) = 0;
  virtual bool hasColours() const = 0;
};

}  // namespace orv::tui

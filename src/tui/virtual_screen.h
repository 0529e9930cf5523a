#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tui/screen.h"

namespace orv::tui {

// Thrown when the program asks for a key after the script has run out, so that a test whose
// script is too short fails instead of hanging.
class ScriptExhausted : public std::runtime_error {
 public:
  ScriptExhausted() : std::runtime_error("the key script has run out") {}
};

// What the virtual screen shows at one moment: characters and attributes of all 80x25 cells.
struct ScreenImage {
  std::array<std::array<uint8_t, kScreenCols>, kScreenRows> chars{};
  std::array<std::array<uint8_t, kScreenCols>, kScreenRows> attrs{};

  std::string line(int row) const;                    // the 80 characters of a row
  std::vector<std::string> lines() const;             // all 25 rows
  std::string text() const;                           // rows joined by line feeds
  std::string attrLine(int row) const;                // two hex digits per cell
  uint8_t attr(int row, int col) const { return attrs[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
};

// The screen of the tests. Keys come from a script: characters stand for themselves and
// names in braces for the other keys ({Enter}, {Esc}, {Up}, {F10}, {Ctrl-Y}, {{ for a brace).
// {Timeout} lets one timed key read run out; a blocking read skips it. {Snap} records the
// screen as it stands when the program next asks for a key. Characters written in UTF-8 are
// typed as on a UTF-8 terminal: as their code page 437 byte, or refused with a beep when the
// code page has none; other bytes are typed as they are. {HangUp} stands for a terminal that
// went away: the read throws TerminalLost.
class VirtualScreen : public Screen {
 public:
  explicit VirtualScreen(std::string_view script = "", bool colours = true);

  void addKeys(std::string_view script);
  static std::vector<int> parseScript(std::string_view script);

  void put(int row, int col, uint8_t ch, uint8_t attr) override;
  void flush() override {}
  int readKey(int timeoutMs) override;
  void discardTypeAhead() override {}
  void beep() override { ++beeps_; }
  void showCursor(bool visible) override { cursorVisible_ = visible; }
  void moveCursor(int row, int col) override {
    cursorRow_ = row;
    cursorCol_ = col;
  }
  bool hasColours() const override { return colours_; }

  const ScreenImage& image() const { return image_; }
  const std::vector<ScreenImage>& snapshots() const { return snapshots_; }
  int beeps() const { return beeps_; }
  size_t keysLeft() const { return keys_.size(); }
  size_t keysRead() const { return keysRead_; }
  bool cursorVisible() const { return cursorVisible_; }
  int cursorRow() const { return cursorRow_; }
  int cursorCol() const { return cursorCol_; }

 private:
  static constexpr int kTimeoutToken = -2;
  static constexpr int kSnapToken = -3;
  static constexpr int kRefusedToken = -4;
  static constexpr int kHangUpToken = -5;

  ScreenImage image_;
  std::deque<int> keys_;
  std::vector<ScreenImage> snapshots_;
  bool colours_;
  int beeps_ = 0;
  size_t keysRead_ = 0;
  bool cursorVisible_ = true;
  int cursorRow_ = 0, cursorCol_ = 0;
};

}  // namespace orv::tui

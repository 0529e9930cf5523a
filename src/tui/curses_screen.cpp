#include "tui/curses_screen.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/hangup_signal.h"
#include "tui/cp437.h"
#include "tui/keys.h"
#include "tui/terminal_colours.h"

// Last, and without its function-like macros, so that names such as clear() and move() stay ours.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace orv::tui {

namespace {

chtype lineDrawing(uint8_t ch) {
  switch (ch) {
    case 0xDA: case 0xC9: return ACS_ULCORNER;
    case 0xBF: case 0xBB: return ACS_URCORNER;
    case 0xC0: case 0xC8: return ACS_LLCORNER;
    case 0xD9: case 0xBC: return ACS_LRCORNER;
    case 0xC4: case 0xCD: return ACS_HLINE;
    case 0xB3: case 0xBA: return ACS_VLINE;
    case 0xFB: return ACS_DIAMOND;  // check mark
    case 0xB0: case 0xB1: case 0xB2: return ACS_CKBOARD;
    case 0xDB: return ACS_BLOCK;
    default: return 0;
  }
}

class CursesScreen : public Screen {
 public:
  CursesScreen(SCREEN* terminal, bool unicode) : terminal_(terminal), unicode_(unicode) {
    colours_ = has_colors();
    if (colours_) {
      start_color();
      use_default_colors();
      if (COLORS >= 16 && can_change_color()) {
        depth_ = ColourDepth::Palette;
        setVgaPalette();
      } else {
        depth_ = COLORS >= 256 ? ColourDepth::Cube256 : ColourDepth::Basic;
      }
    }
    cbreak();
    noecho();
    nonl();
    raw();
    keypad(stdscr, TRUE);
    set_escdelay(25);
  }
  ~CursesScreen() override {
    restorePalette();
    curs_set(1);
    endwin();
    delscreen(terminal_);
  }

  void put(int row, int col, uint8_t ch, uint8_t attr) override {
    chtype look = attributes(attr);
    if (unicode_ && (ch < 32 || ch >= 127)) {
      // The terminal speaks UTF-8: every byte shows as its code page 437 glyph.
      wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(ch)), L'\0'};
      cchar_t cell;
      setcchar(&cell, text, look & A_ATTRIBUTES & ~A_COLOR, static_cast<short>(PAIR_NUMBER(look)), nullptr);
      mvwadd_wch(stdscr, row, col, &cell);
      return;
    }
    chtype glyph = lineDrawing(ch);
    if (glyph == 0) glyph = ch >= 32 && ch < 127 ? ch : (ch == 0 ? ' ' : '?');
    mvwaddch(stdscr, row, col, glyph | look);
  }
  void flush() override { wrefresh(stdscr); }

  // Waits in short slices, so that a signal or a terminal that went away is noticed even
  // when it comes just before the wait begins.
  int readKey(int timeoutMs) override {
    wrefresh(stdscr);
    double deadline = timeoutMs < 0 ? 0 : monotonicSeconds() + timeoutMs / 1000.0;
    int quickFailures = 0;
    for (;;) {
      if (int signal = hangUpSignal()) throw TerminalLost{signal};
      int slice = kSliceMs;
      if (timeoutMs >= 0) slice = std::clamp(static_cast<int>((deadline - monotonicSeconds()) * 1000) + 1, 0, kSliceMs);
      wtimeout(stdscr, slice);
      double started = monotonicSeconds();
      int key = unicode_ ? readWideKey() : wgetch(stdscr);
      if (key != ERR) {
        quickFailures = 0;
        if (int mapped = mapKey(key); mapped != 0) return mapped;
        continue;
      }
      if (terminalHungUp()) throw TerminalLost{SIGHUP};
      if (timeoutMs >= 0 && monotonicSeconds() >= deadline) return KeyTimeout;
      // A read that fails at once, again and again, has no terminal behind it either.
      bool quick = monotonicSeconds() - started < slice / 4000.0;
      quickFailures = quick ? quickFailures + 1 : 0;
      if (quickFailures >= kQuickFailuresForGone) throw TerminalLost{SIGHUP};
    }
  }
  void discardTypeAhead() override { flushinp(); }
  void beep() override { ::beep(); }
  void showCursor(bool visible) override { curs_set(visible ? 1 : 0); }
  void moveCursor(int row, int col) override { wmove(stdscr, row, col); }
  bool hasColours() const override { return colours_; }

 private:
  static constexpr int kSliceMs = 200;
  static constexpr int kQuickFailuresForGone = 50;

  static bool terminalHungUp() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  // The attributes were chosen for the VGA colours: xterm's defaults, for one, make bright
  // white on light grey nearly unreadable.
  void setVgaPalette() {
    // init_color counts from 0 to 1000; rounded up, so that 0x55 comes back as 0x55.
    auto scale = [](int value) { return static_cast<short>((value * 1000 + 254) / 255); };
    for (short colour = 0; colour < static_cast<short>(savedPalette_.size()); ++colour) {
      CursesRgb& saved = savedPalette_[static_cast<size_t>(colour)];
      color_content(colour, &saved.red, &saved.green, &saved.blue);
      Rgb vga = vgaColourForCurses(colour);
      init_color(colour, scale(vga.red), scale(vga.green), scale(vga.blue));
    }
    paletteChanged_ = true;
  }

  // A terminal that can reset its colours gets that at endwin, which gives back the sysop's
  // own palette; otherwise the colours curses reported at start are set again.
  void restorePalette() {
    if (!paletteChanged_) return;
    char* reset = tigetstr(const_cast<char*>("oc"));
    if (reset != nullptr && reset != reinterpret_cast<char*>(-1)) return;
    for (short colour = 0; colour < static_cast<short>(savedPalette_.size()); ++colour) {
      const CursesRgb& saved = savedPalette_[static_cast<size_t>(colour)];
      init_color(colour, saved.red, saved.green, saved.blue);
    }
  }

  // A UTF-8 terminal sends a typed character as several bytes: read it whole and hand it on
  // as its code page 437 byte, the only form the files hold. A character the code page lacks
  // is refused with a beep. Function keys come as their curses codes, like wgetch gives them.
  int readWideKey() {
    for (;;) {
      wint_t ch = 0;
      int kind = wget_wch(stdscr, &ch);
      if (kind == ERR) return ERR;
      if (kind == KEY_CODE_YES || ch < 0x80) return static_cast<int>(ch);
      if (auto byte = unicodeToCp437(static_cast<char32_t>(ch))) return *byte;
      ::beep();
    }
  }

  static int mapKey(int key) {
    switch (key) {
      case KEY_UP: return KeyUp;
      case KEY_DOWN: return KeyDown;
      case KEY_LEFT: return KeyLeft;
      case KEY_RIGHT: return KeyRight;
      case KEY_HOME: return KeyHome;
      case KEY_END: return KeyEnd;
      case KEY_PPAGE: return KeyPgUp;
      case KEY_NPAGE: return KeyPgDn;
      case KEY_BTAB: return KeyShiftTab;
      case KEY_IC: return KeyIns;
      case KEY_DC: return KeyDel;
      case KEY_BACKSPACE: case 127: return KeyBackspace;
      case KEY_ENTER: case '\n': case '\r': return KeyEnter;
      case KEY_RESIZE: return 0;
      default: break;
    }
    if (key >= KEY_F(1) && key <= KEY_F(10)) return KeyF1 + (key - KEY_F(1));
    if (key >= 0 && key <= 255) return key;
    return 0;
  }

  chtype attributes(uint8_t attr) {
    if (!colours_) {
      int fg = attr & 0x07, bg = (attr >> 4) & 0x07;
      chtype result = bg != 0 && fg == 0 ? A_REVERSE : A_NORMAL;
      if ((attr & 0x08) != 0) result |= A_BOLD;
      return result;
    }
    TerminalColour colour = terminalColour(attr, depth_, COLORS);
    chtype extra = colour.bold ? A_BOLD : A_NORMAL;
    if (colour.blink) extra |= A_BLINK;
    return COLOR_PAIR(pairFor(colour.foreground, colour.background)) | extra;
  }

  short pairFor(short fg, short bg) {
    int key = fg * 256 + bg;
    if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    if (nextPair_ >= COLOR_PAIRS) return 0;
    init_pair(nextPair_, fg, bg);
    pairs_.emplace(key, nextPair_);
    return nextPair_++;
  }

  SCREEN* terminal_;
  bool unicode_;
  bool colours_ = false;
  ColourDepth depth_ = ColourDepth::Basic;
  std::unordered_map<int, short> pairs_;
  struct CursesRgb {
    short red, green, blue;
  };
  std::array<CursesRgb, 16> savedPalette_{};
  bool paletteChanged_ = false;
  short nextPair_ = 1;
};

}  // namespace

std::unique_ptr<Screen> openTerminalScreen(std::string& problem) {
  if (!consoleIsTerminal()) {
    problem = "ORVCONF needs a terminal: its input and output are not one.";
    return nullptr;
  }
  // Before curses starts, so that it leaves these two signals to us.
  installHangUpHandlers();
  // The character type of the user's locale decides whether the terminal gets UTF-8.
  std::setlocale(LC_CTYPE, "");
  bool unicode = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  SCREEN* terminal = newterm(nullptr, stdout, stdin);
  if (terminal == nullptr) {
    const char* type = std::getenv("TERM");
    problem = std::string("ORVCONF cannot drive this terminal (TERM=") + (type ? type : "") + ").";
    return nullptr;
  }
  if (LINES < kScreenRows || COLS < kScreenCols) {
    problem = "ORVCONF needs a screen of at least 80 columns and 25 lines; this one has " + std::to_string(COLS) +
              " columns and " + std::to_string(LINES) + " lines.";
    endwin();
    delscreen(terminal);
    return nullptr;
  }
  return std::make_unique<CursesScreen>(terminal, unicode);
}

}  // namespace orv::tui

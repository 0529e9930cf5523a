/*
 * Implements the test screen as an 80x25 image of code page 437 bytes and attributes, written by
 * put(), plus a queue of keys handed out by readKey(). The constructor blanks the image and turns
 * its script into keys through parseScript(), which addKeys() also uses for keys queued later.
 * Negative tokens in the queue are acted on inside readKey() rather than returned. A snapshot, a
 * refused character or a hang-up therefore takes effect at the read it comes before. ScreenImage
 * formats rows as text or as hex so they can be compared.
 */
#include "tui/virtual_screen.h"

#include <csignal>
#include <cstdio>
#include <map>

#include "tui/cp437.h"
#include "tui/keys.h"

namespace orv::tui {

// Cells hold code page 437 bytes, copied unchanged, so a row is 80 bytes and not UTF-8 text.
std::string ScreenImage::line(int row) const {
  const auto& cells = chars[static_cast<size_t>(row)];
  return std::string(cells.begin(), cells.end());
}

std::vector<std::string> ScreenImage::lines() const {
  std::vector<std::string> result;
  for (int row = 0; row < kScreenRows; ++row) result.push_back(line(row));
  return result;
}

std::string ScreenImage::text() const {
  std::string result;
  // Every row, the last one included, ends with a line feed, giving 25 lines of 81 bytes.
  for (int row = 0; row < kScreenRows; ++row) result += line(row) + "\n";
  return result;
}

std::string ScreenImage::attrLine(int row) const {
  std::string result;
  // Room for two digits and the terminator snprintf writes; attribute 0x1F gives "1F", so a row
  // yields 160 characters.
  char hex[3];
  for (uint8_t attr : attrs[static_cast<size_t>(row)]) {
    std::snprintf(hex, sizeof hex, "%02X", attr);
    result += hex;
  }
  return result;
}

VirtualScreen::VirtualScreen(std::string_view script, bool colours) : colours_(colours) {
  // The screen starts as spaces in attribute 0x07 before any scripted key is queued.
  for (auto& row : image_.chars) row.fill(' ');
  for (auto& row : image_.attrs) row.fill(0x07);
  addKeys(script);
}

namespace {

// The length of the UTF-8 sequence that starts at `at`, with its character; 0 when the bytes
// there are not one (they then stand for themselves, as on a terminal outside UTF-8).
size_t utf8Sequence(std::string_view text, size_t at, char32_t& ch) {
  auto lead = static_cast<uint8_t>(text[at]);
  // Leads 0xC2 to 0xDF start two bytes, 0xE0 to 0xEF three and 0xF0 to 0xF4 four; every lead below
  // 0xC2, ASCII and continuation bytes included, gives 0.
  size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // The lead keeps its low 7 - length bits: for 0xC3 followed by 0xA9 that is 0x03, then (0x03 <<
  // 6) | 0x29 gives 0xE9.
  ch = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    auto next = static_cast<uint8_t>(text[at + i]);
    // One bad continuation byte rejects the whole sequence, so the lead is typed as a single byte.
    if ((next & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (next & 0x3F);
  }
  return length;
}

}  // namespace

std::vector<int> VirtualScreen::parseScript(std::string_view script) {
  static const std::map<std::string, int, std::less<>> names = {
      {"Enter", KeyEnter}, {"Esc", KeyEsc}, {"Up", KeyUp}, {"Down", KeyDown}, {"Left", KeyLeft},
      {"Right", KeyRight}, {"Home", KeyHome}, {"End", KeyEnd}, {"PgUp", KeyPgUp}, {"PgDn", KeyPgDn},
      {"Ctrl-Home", KeyCtrlHome}, {"Ctrl-End", KeyCtrlEnd}, {"Ctrl-PgUp", KeyCtrlPgUp},
      {"Ctrl-PgDn", KeyCtrlPgDn}, {"Ins", KeyIns}, {"Del", KeyDel}, {"Bksp", KeyBackspace},
      {"Tab", KeyTab}, {"Shift-Tab", KeyShiftTab}, {"Ctrl-Y", KeyCtrlY}, {"Ctrl-C", KeyCtrlC}, {"F1", KeyF1}, {"F2", KeyF2},
      {"F3", KeyF3}, {"F4", KeyF4}, {"F5", KeyF5}, {"F6", KeyF6}, {"F7", KeyF7}, {"F8", KeyF8},
      {"F9", KeyF9}, {"F10", KeyF10}, {"Timeout", kTimeoutToken}, {"Snap", kSnapToken},
      {"HangUp", kHangUpToken},
  };
  std::vector<int> keys;
  for (size_t i = 0; i < script.size(); ++i) {
    char32_t typed = 0;
    // UTF-8 is tried first; ASCII never forms a sequence, so braces fall through to the checks
    // below.
    if (size_t length = utf8Sequence(script, i, typed); length != 0) {
      // A character typed on a UTF-8 terminal arrives as its code page 437 byte.
      auto byte = unicodeToCp437(typed);
      keys.push_back(byte ? *byte : kRefusedToken);
      // Skips the continuation bytes; the loop's increment then moves past the last one.
      i += length - 1;
      continue;
    }
    if (script[i] != '{') {
      // Bytes are pushed as 0 to 255, which keeps them apart from the negative tokens.
      keys.push_back(static_cast<uint8_t>(script[i]));
      continue;
    }
    if (i + 1 < script.size() && script[i + 1] == '{') {
      keys.push_back('{');
      ++i;
      continue;
    }
    // The name runs to the next '}', so "{F10}" looks up "F10"; the map compares names exactly,
    // case included.
    size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name in script");
    auto found = names.find(script.substr(i + 1, close - i - 1));
    if (found == names.end()) throw std::invalid_argument("unknown key name in script: " + std::string(script.substr(i, close - i + 1)));
    keys.push_back(found->second);
    // The loop's increment then steps past the closing brace.
    i = close;
  }
  return keys;
}

void VirtualScreen::addKeys(std::string_view script) {
  for (int key : parseScript(script)) keys_.push_back(key);
}

void VirtualScreen::put(int row, int col, uint8_t ch, uint8_t attr) {
  // Writes outside the 80x25 grid are dropped without error.
  if (row < 0 || row >= kScreenRows || col < 0 || col >= kScreenCols) return;
  image_.chars[static_cast<size_t>(row)][static_cast<size_t>(col)] = ch;
  image_.attrs[static_cast<size_t>(row)][static_cast<size_t>(col)] = attr;
}

int VirtualScreen::readKey(int timeoutMs) {
  while (!keys_.empty()) {
    int key = keys_.front();
    keys_.pop_front();
    if (key == kSnapToken) {
      snapshots_.push_back(image_);
      continue;
    }
    if (key == kHangUpToken) throw TerminalLost{SIGHUP};
    // A refused character only beeps and is not counted in keysRead_.
    if (key == kRefusedToken) {
      beep();
      continue;
    }
    if (key == kTimeoutToken) {
      if (timeoutMs >= 0) return KeyTimeout;
      continue;
    }
    // Only keys actually returned to the program are counted.
    ++keysRead_;
    return key;
  }
  // An exhausted script ends a timed read like a timeout, but a blocking read throws so the test
  // fails instead of hanging.
  if (timeoutMs >= 0) return KeyTimeout;
  throw ScriptExhausted();
}

}  // namespace orv::tui

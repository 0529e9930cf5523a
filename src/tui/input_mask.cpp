/*
 * Turns a mask string into one rule per character position, then judges and case-converts single
 * characters against a parsed position. parseInputMask reads the optional "!U!" prefix and the
 * letters once. maskAccepts and convertCase then each work on one character, taking a MaskPosition
 * or an index into the text.
 */
#include "tui/input_mask.h"

namespace orv::tui {

namespace {

// ASCII letters only, so code page 437 letters above 127 fail every letter-based rule.
bool isLetter(uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
bool isDigit(uint8_t ch) { return ch >= '0' && ch <= '9'; }
bool isBlank(uint8_t ch) { return ch == ' '; }

// Paths are typed with '/' here, so the directory separator is allowed like the rest of a name.
bool isFileNameCharacter(uint8_t ch) {
  // The check mark and other bytes above 127 pass, since only this list and control bytes are
  // refused.
  static constexpr std::string_view refused = "*?;,=+<>|[]\"";
  return ch >= 32 && refused.find(static_cast<char>(ch)) == std::string_view::npos;
}

// Bytes outside a to z (or A to Z for toLower) come back unchanged, including accented code page
// 437 letters.
uint8_t toUpper(uint8_t ch) { return ch >= 'a' && ch <= 'z' ? static_cast<uint8_t>(ch - 32) : ch; }
uint8_t toLower(uint8_t ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<uint8_t>(ch + 32) : ch; }

// Precondition: index is at most text.size(), because the byte before it is read. For "van-dyke",
// index 4 follows '-' and starts a word; index 5 does not.
bool startsWord(std::string_view text, size_t index) {
  if (index == 0) return true;
  static constexpr std::string_view separators = " ,-./_";
  return separators.find(text[index - 1]) != std::string_view::npos;
}

}  // namespace

// For "!U!##<AB>" the result is Upper conversion with three positions: '#', '#', and '<' allowing
// "AB". An empty "<>", a '<' without a closing '>', or any character outside the letter list makes
// the whole mask invalid.
std::optional<InputMask> parseInputMask(std::string_view mask) {
  InputMask result;
  if (mask.starts_with("!U!")) {
    result.conversion = CaseConversion::Upper;
    mask.remove_prefix(3);
  }
  static constexpr std::string_view letters = "?#9FUTXAY";
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == '<') {
      size_t close = mask.find('>', i + 1);
      if (close == std::string_view::npos || close == i + 1) return std::nullopt;
      result.positions.push_back({'<', std::string(mask.substr(i + 1, close - i - 1))});
      // Skips past the '>' so the listed characters are not read as mask letters.
      i = close;
    } else if (letters.find(mask[i]) != std::string_view::npos) {
      result.positions.push_back({mask[i], {}});
    } else {
      return std::nullopt;
    }
  }
  return result;
}

bool maskAccepts(const MaskPosition& position, uint8_t ch) {
  // Control bytes and 127 are refused before the letter is looked at, so no rule, not even '?',
  // accepts them.
  if (ch < 32 || ch == 127) return false;
  switch (position.letter) {
    case '?': return true;
    case '#': return isDigit(ch);
    case '9': return isDigit(ch) || ch == '+' || ch == '-' || ch == '.';
    case 'F': return isFileNameCharacter(ch);
    // 'U' accepts the same characters as 'A'. Upper-casing comes only from convertCase, not from
    // this check.
    case 'U':
    case 'A': return isLetter(ch) || isBlank(ch);
    case 'T': return isDigit(ch) || isBlank(ch) || ch == '.' || ch == '/' || ch == ':';
    case 'X': return isLetter(ch) || isDigit(ch) || isBlank(ch);
    case 'Y': return ch == 'Y' || ch == 'N' || ch == 'y' || ch == 'n';
    // Case-sensitive: "<AB>" refuses 'a'.
    case '<': return position.allowed.find(static_cast<char>(ch)) != std::string::npos;
    default: return false;
  }
}

uint8_t convertCase(CaseConversion conversion, std::string_view text, size_t index, uint8_t ch) {
  switch (conversion) {
    case CaseConversion::Upper: return toUpper(ch);
    // Mixed upper-cases the first letter of each word and lower-cases the rest, with word starts
    // decided by startsWord.
    case CaseConversion::Mixed: return startsWord(text, index) ? toUpper(ch) : toLower(ch);
    case CaseConversion::None: break;
  }
  return ch;
}

}  // namespace orv::tui

#include "foundation/text.h"

namespace orv {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperAscii(c);
  return result;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string trimmedLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isWhite(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string trimmedRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isWhite(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string trimmed(std::string_view text) { return trimmedLeft(trimmedRight(text)); }

}  // namespace orv

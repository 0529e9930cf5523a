#pragma once
// Text primitives on byte strings (code page 437 bytes pass through untouched).
#include <string>
#include <string_view>

namespace orv {

// Space, tab, line feed, vertical tab, form feed, carriage return.
bool isWhite(char c);
// ASCII a-z folded onto A-Z; bytes from 128 on stay as they are.
char upperAscii(char c);
std::string upperCased(std::string_view text);
bool equalsNoCase(std::string_view a, std::string_view b);

std::string trimmedLeft(std::string_view text);
std::string trimmedRight(std::string_view text);
std::string trimmed(std::string_view text);

}  // namespace orv

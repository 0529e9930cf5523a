#include "foundation/format.h"

#include <cstdarg>
#include <cstdio>

namespace orv {

std::string vstrprintf(const char* format, va_list args) {
  // Most texts are short: one formatting pass into a stack buffer, a second one only for a
  // text that does not fit.
  char shortText[256];
  va_list copy;
  va_copy(copy, args);
  int length = std::vsnprintf(shortText, sizeof shortText, format, copy);
  va_end(copy);
  if (length <= 0) return std::string();
  if (static_cast<std::size_t>(length) < sizeof shortText) return std::string(shortText, static_cast<std::size_t>(length));
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::string strprintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vstrprintf(format, args);
  va_end(args);
  return text;
}

std::string progressCounter(unsigned number) {
  if (number > 99999) return strprintf("[%5u]\b\b\b\b\b\b\b", number);
  std::string text = "[    0]\b\b\b\b\b\b\b";
  for (std::size_t place = 5; number != 0; --place, number /= 10) text[place] = static_cast<char>('0' + number % 10);
  return text;
}

}  // namespace orv

#pragma once
// Texts that the commands put on the screen, for tests that compare whole screens.
#include <cstdio>
#include <initializer_list>
#include <string>

namespace orv {

// The progress counters "[%5u]" that keep the cursor in place, one for each number.
inline std::string progressCounters(std::initializer_list<unsigned> numbers) {
  std::string text;
  for (unsigned number : numbers) {
    char field[16];
    std::snprintf(field, sizeof field, "[%5u]", number);
    text += std::string(field) + "\b\b\b\b\b\b\b";
  }
  return text;
}

// The counters from 1 to last.
inline std::string progressUpTo(unsigned last) {
  std::string text;
  for (unsigned number = 1; number <= last; ++number) text += progressCounters({number});
  return text;
}

}  // namespace orv

#pragma once
// The order SORT gives the headers: message number 0 first, then by posting date and time,
// and headers posted at the same minute in their file order. Every header gets a sorted
// position of its own, so repeated numbers and number 0 never share a record.
#include <array>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "tools/pack_compaction.h"

namespace orv {

// What SORT keeps of each header it sorts, in file order.
struct SortEntry {
  std::uint16_t msgNum = 0;
  std::int64_t postedAt = 0;  // seconds since 1970, from the header's date and time
};

// The sorted position (from 0) of every entry.
std::vector<std::uint32_t> sortedPositions(const std::vector<SortEntry>& entries);

// The users' pointers after a full sort: a number goes to the new number (1 + position) of
// the first header in sorted order that carried it; numbers that no header carries give 0.
RenumberingMap sortedNumbers(const std::vector<SortEntry>& entries, const std::vector<std::uint32_t>& positions);

// Posting times of headers, converted as the message base defines them. The local time is
// converted once per day: within a day whose minutes follow each other evenly from 00:00 to
// 23:59, a time of day is an offset from midnight.
class PostingClock {
 public:
  std::int64_t postedAt(std::string_view date, std::string_view time);

 private:
  struct Day {
    std::int64_t midnight = 0;
    bool even = false;
  };
  std::map<std::array<int, 3>, Day> days_;
};

}  // namespace orv

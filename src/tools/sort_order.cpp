/*
 * Computes the sorted order as a permutation and its inverse. Each entry gets a position from a
 * sort of indices by the key (nonzero number, posting moment, file index). sortedNumbers inverts
 * those positions to map old message numbers to new ones. PostingClock turns header dates into
 * seconds and caches one midnight per day.
 */
#include "tools/sort_order.h"

#include <algorithm>
#include <numeric>
#include <tuple>

#include "foundation/dates.h"

namespace orv {

std::vector<std::uint32_t> sortedPositions(const std::vector<SortEntry>& entries) {
  std::vector<std::uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  auto key = [&entries](std::uint32_t i) {
    // False sorts before true, so number 0 comes first; the file index makes every key distinct,
    // so the unstable std::sort still keeps equal times in file order.
    return std::make_tuple(entries[i].msgNum != 0, entries[i].postedAt, i);
  };
  std::sort(order.begin(), order.end(), [&key](std::uint32_t a, std::uint32_t b) { return key(a) < key(b); });
  std::vector<std::uint32_t> positions(entries.size());
  // Inverts the order: entries {5,t100},{0,t200},{7,t100} sort as 1,0,2, which gives positions
  // [1,0,2].
  for (std::uint32_t position = 0; position < order.size(); ++position) positions[order[position]] = position;
  return positions;
}

RenumberingMap sortedNumbers(const std::vector<SortEntry>& entries, const std::vector<std::uint32_t>& positions) {
  // The first header in sorted order decides: walk the positions backwards, so it writes last.
  std::vector<std::uint32_t> order(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) order[positions[i]] = i;
  RenumberingMap map;
  // If number 9 sits at positions 5 and 2, 9→6 is set first and then overwritten by 9→3; entries
  // numbered 0 are never mapped.
  for (std::size_t position = order.size(); position-- > 0;) {
    std::uint16_t number = entries[order[position]].msgNum;
    if (number != 0) map.set(number, static_cast<std::uint16_t>(position + 1));
  }
  return map;
}

std::int64_t PostingClock::postedAt(std::string_view date, std::string_view time) {
  DateValue fields = hudsonDateFields(date, time);
  // Out-of-range times bypass the per-day cache and are converted directly.
  bool inDay = fields.hours >= 0 && fields.hours <= 23 && fields.minutes >= 0 && fields.minutes <= 59;
  if (!inDay) {
    computeMoment(fields);
    return fields.moment;
  }
  auto [entry, added] = days_.try_emplace({fields.year, fields.month, fields.day});
  Day& day = entry->second;
  if (added) {
    DateValue start = fields, end = fields;
    start.hours = start.minutes = 0;
    end.hours = 23;
    end.minutes = 59;
    computeMoment(start);
    computeMoment(end);
    day.midnight = start.moment;
    // A day with a clock change fails this, and each of its times is converted on its own.
    day.even = end.moment - start.moment == 23 * 3600 + 59 * 60;
  }
  if (!day.even) {
    computeMoment(fields);
    return fields.moment;
  }
  // For example, 13:05 gives midnight + 47100 seconds.
  return day.midnight + fields.hours * 3600 + fields.minutes * 60;
}

}  // namespace orv

#include "tools/reply_chains.h"

#include <algorithm>

#include "foundation/text.h"

namespace orv {

std::string cleanedSubject(std::string subject) {
  deleteAllTextNoCase("RE: ", subject);
  deleteAllTextNoCase("RE:", subject);
  return subject;
}

std::string normalisedSubject(const std::string& subject) {
  std::string text = upperCased(cleanedSubject(subject));
  trimLeft(text);
  trimRight(text);
  return text;
}

std::uint32_t subjectKey(const std::string& subject) { return subjectChecksum(normalisedSubject(subject)); }

std::vector<ReplyLinks> replyLinks(const std::vector<ChainEntry>& entries) {
  // Board and key in the high bits, the file position in the low ones: sorted, each chain
  // lies together in file order.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> order;
  order.reserve(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].board == 0) continue;
    order.emplace_back(std::uint64_t{entries[i].board} << 32 | entries[i].subjectKey, i);
  }
  std::sort(order.begin(), order.end());

  std::vector<ReplyLinks> links(entries.size());
  for (std::size_t k = 1; k < order.size(); ++k) {
    if (order[k].first != order[k - 1].first) continue;
    std::uint32_t earlier = order[k - 1].second, later = order[k].second;
    links[earlier].nextReply = entries[later].msgNum;
    links[later].prevReply = entries[earlier].msgNum;
  }
  return links;
}

}  // namespace orv

#include "tools/reply_chains.h"

#include <algorithm>
#include <bit>
#include <cstring>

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

namespace {

// Removes every occurrence of the pattern (upper case, beginning with a letter) from the text, without regard to case, as
// deleteAllTextNoCase does: after a removal the search goes on where the pattern was, not
// before it. Returns the new length.
std::size_t removeAllNoCase(char* text, std::size_t length, std::string_view pattern) {
  std::size_t at = 0;
  while (at + pattern.size() <= length) {
    // Most characters are not the first letter of the pattern in either case.
    bool match = (text[at] & ~0x20) == pattern[0];
    for (std::size_t k = 1; k < pattern.size() && match; ++k) match = upperAscii(text[at + k]) == pattern[k];
    if (!match) {
      ++at;
      continue;
    }
    std::memmove(text + at, text + at + pattern.size(), length - at - pattern.size());
    length -= pattern.size();
  }
  return length;
}

}  // namespace

std::uint32_t subjectKey(std::string_view subject) {
  // normalisedSubject without a string per step: LINK takes the key of every header.
  char text[256];
  std::size_t length = std::min(subject.size(), sizeof text);
  std::memcpy(text, subject.data(), length);
  length = removeAllNoCase(text, length, "RE: ");
  length = removeAllNoCase(text, length, "RE:");
  std::size_t begin = 0;
  while (begin < length && isWhite(text[begin])) ++begin;
  while (length > begin && isWhite(text[length - 1])) --length;
  for (std::size_t i = begin; i < length; ++i) text[i] = upperAscii(text[i]);
  return subjectChecksum(std::string_view(text + begin, length - begin));
}

std::vector<ReplyLinks> replyLinks(const std::vector<ChainEntry>& entries) {
  // One pass in file order with a hash table (open addressing) from board and subject key to
  // the last entry of that chain met so far: each entry links to it and it to the entry.
  constexpr std::uint64_t unused = ~std::uint64_t{0};  // no board and key reads as all ones
  std::size_t capacity = std::bit_ceil(std::max<std::size_t>(16, entries.size() * 2));
  const int shift = 64 - std::countr_zero(capacity);
  std::vector<std::uint64_t> chains(capacity, unused);
  std::vector<std::uint32_t> lastOfChain(capacity);

  std::vector<ReplyLinks> links(entries.size());
  for (std::uint32_t i = 0; i < entries.size(); ++i) {
    if (entries[i].board == 0) continue;
    std::uint64_t chain = std::uint64_t{entries[i].board} << 32 | entries[i].subjectKey;
    std::size_t slot = static_cast<std::size_t>((chain * 0x9E3779B97F4A7C15u) >> shift);
    while (chains[slot] != unused && chains[slot] != chain) slot = (slot + 1) & (capacity - 1);
    if (chains[slot] == chain) {
      std::uint32_t earlier = lastOfChain[slot];
      links[earlier].nextReply = entries[i].msgNum;
      links[i].prevReply = entries[earlier].msgNum;
    } else {
      chains[slot] = chain;
    }
    lastOfChain[slot] = i;
  }
  return links;
}

}  // namespace orv

#pragma once
// Reply chains by subject, as LINK builds them: every live message of a board points to the
// nearest messages before and after it, in file order, whose subjects match once reply
// prefixes, case and surrounding blanks are taken away. Deleted headers take part as
// neighbours but get no links of their own (the caller clears theirs).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// The subject with every "RE: " and then every "RE:" removed (without regard to case), as
// /C stores it.
std::string cleanedSubject(std::string subject);
// The cleaned subject upper-cased and trimmed: what subjects are compared by.
std::string normalisedSubject(const std::string& subject);
// The checksum of the normalised subject (of a subject field's text, at most 255 characters).
std::uint32_t subjectKey(std::string_view subject);

// What LINK keeps of each header, in file order.
struct ChainEntry {
  std::uint16_t msgNum = 0;
  std::uint8_t board = 0;
  std::uint32_t subjectKey = 0;
};

struct ReplyLinks {
  std::uint16_t prevReply = 0;
  std::uint16_t nextReply = 0;
  bool operator==(const ReplyLinks&) const = default;
};

// The links of every entry: the message numbers of the nearest entries before and after it
// with the same board and subject key. Board 0 belongs to no chain. One pass over the
// entries instead of a search per entry.
std::vector<ReplyLinks> replyLinks(const std::vector<ChainEntry>& entries);

}  // namespace orv

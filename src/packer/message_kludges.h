#pragma once
// The control lines of an outgoing message that decide where it goes: FLAGS, TOPT, INTL,
// MSGID and FMPT. Each is the first occurrence of byte 1 and its name in the text; the text
// ends at its first NUL, and nothing is read beyond it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

struct MessageKludges {
  std::optional<std::string> flagsLine;  // at most 79 characters, cut at the first CR
  std::optional<std::uint16_t> toPoint;
  // INTL destination; fields the line does not hold stay empty.
  std::optional<std::uint16_t> intlZone, intlNet, intlNode;
  std::optional<std::uint16_t> msgidZone;  // the number before the first colon of the MSGID
  std::optional<std::uint16_t> fromPoint;
};

MessageKludges readMessageKludges(std::string_view text);

}  // namespace orv

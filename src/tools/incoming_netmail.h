#pragma once
// Net mail files (*.MSG) as other programs write them, read for IMPORT: a header that may lack
// its terminators, a text that may hold anything, and the addresses its control lines carry.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/netmail_file.h"

namespace orv {

struct IncomingNetmail {
  StoredMessageHeader header;
  std::string text;  // the bytes behind the header up to the first NUL
};

// The message in the bytes of a file; none when they are shorter than a header.
std::optional<IncomingNetmail> parseIncomingNetmail(const std::vector<std::uint8_t>& bytes);

// Zones and points of a message, taken from its FMPT, TOPT, INTL and MSGID lines in that
// order (a later line overrides an earlier one); 0 where no line tells.
struct KludgeAddresses {
  std::uint16_t destZone = 0;
  std::uint16_t origZone = 0;
  std::uint16_t destPoint = 0;
  std::uint16_t origPoint = 0;
};
KludgeAddresses readKludgeAddresses(std::string_view text);

}  // namespace orv

#pragma once
// The values of the configuration text (orvconf --export/--import), one kind per function pair:
// format gives the text written after "key = ", parse reads it back into the stored form or
// gives the reason it cannot. Every stored value has exactly one written form, so that export
// followed by import gives the same bytes.
//
// Text fields hold code page 437 bytes; they are written as a quoted UTF-8 string in which a
// byte without a printable character of its own (control bytes, bytes behind the terminator of
// the text) is written "\xHH", and '"' and '\' are written "\"" and "\\".
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_record.h"
#include "foundation/fido_address.h"

namespace orv::editor::text {

// The reason a value was refused; nothing when it was read.
using Problem = std::optional<std::string>;

// Splits a list value at the commas outside quotes; the items are trimmed. An empty value is
// an empty list.
std::vector<std::string> splitList(std::string_view value);

// A text field: the bytes up to the last non-zero one.
std::string formatText(std::span<const char> field);
// Quoted (with escapes) or bare (the trimmed value as it stands). The bytes must fit the field
// with room for the terminator, unless the last byte is given as an escape.
Problem parseText(std::string_view value, std::span<char> field);
// Letters only (the groups of a node) are written bare; anything else as formatText does.
std::string formatLetters(std::span<const char> field);

// One character, such as the group of an area: bare when printable ASCII, else "\xHH".
std::string formatChar(char c);
Problem parseChar(std::string_view value, char& c);

// Unsigned decimal numbers up to `max`.
std::string formatNumber(std::uint32_t value);
Problem parseNumber(std::string_view value, std::uint32_t max, std::uint32_t& result);
// A Hudson board: 0 (none) to 200.
Problem parseBoard(std::string_view value, std::uint8_t& board);

// Bytes the programs carry through unused: hex digits up to the last non-zero byte.
std::string formatHex(std::span<const std::uint8_t> bytes);
Problem parseHex(std::string_view value, std::span<std::uint8_t> bytes);

// zone:net/node.point
std::string formatAddressValue(const FidoAddress& address);
Problem parseAddressValue(std::string_view value, FidoAddress& address);

// 2:All, 2:250/All, 2:250/12, 2:250/12.3; a pattern of another shape as raw:<9 bytes in hex>.
std::string formatPattern(const RoutePattern& pattern);
Problem parsePattern(std::string_view value, RoutePattern& pattern);

// A domain entry: the zone and the quoted name, as 2 "FidoNet".
std::string formatDomain(const DomainEntry& domain);
Problem parseDomain(std::string_view value, DomainEntry& domain);

// A bit set by the names of its bits (names[0] is bit 0), separated by commas.
std::string formatFlags(std::uint8_t bits, const std::array<const char*, 8>& names);
Problem parseFlags(std::string_view value, const std::array<const char*, 8>& names, std::uint8_t& bits);

// A number with names for its first values (names[n] stands for n); other values in decimal.
std::string formatChoice(std::uint32_t value, std::span<const char* const> names);
Problem parseChoice(std::string_view value, std::span<const char* const> names, std::uint32_t max,
                    std::uint32_t& result);

}  // namespace orv::editor::text

/*
 * Reads FidoNet addresses and route patterns from text, picks and recognises the system's own
 * addresses, and prints addresses. parseAddress chooses a field layout from the separators a token
 * holds and hands it to scanFields, which fills numbers through readNumber and expect until the
 * first mismatch, so fields not reached keep the caller's values. The own-address helpers and
 * parseRoutePattern all read config(): its address list counts as ended at the first entry with
 * zone 0, and entry 0 is the primary address that supplies the missing parts of a pattern.
 * formatAddress and formatAddress3D share one digit writer that avoids printf.
 */
#include "foundation/addresses.h"

#include <charconv>
#include <cstdio>

#include "foundation/startup.h"
#include "foundation/text.h"

namespace orv {
namespace {

// Reads an unsigned decimal at pos like scanf's %u: optional blanks, digits; false when none.
bool readNumber(const std::string& text, std::size_t& pos, std::uint16_t& value) {
  while (pos < text.size() && isWhite(text[pos])) ++pos;
  std::size_t start = pos;
  unsigned long number = 0;
  while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
    number = number * 10 + static_cast<unsigned>(text[pos] - '0');
    // Kept to 32 bits, as an unsigned %u conversion wraps; only the low 16 bits reach value below,
    // so "70000" stores 70000 - 65536 = 4464.
    if (number > 0xFFFFFFFFul) number &= 0xFFFFFFFFul;
    ++pos;
  }
  if (pos == start) return false;
  value = static_cast<std::uint16_t>(number);
  return true;
}

bool expect(const std::string& text, std::size_t& pos, char c) {
  if (pos < text.size() && text[pos] == c) {
    ++pos;
    return true;
  }
  return false;
}

// Matches a scanf-like pattern of numbers and separators, filling fields until one fails.
void scanFields(const std::string& token, const char* separators, std::uint16_t* const fields[]) {
  std::size_t pos = 0;
  int field = 0;
  // An 'n' reads a number into the next field and any other character must match exactly; blanks
  // are allowed only before digits. With "n:n/n" and "2:250" zone and net are set, the '/' then
  // fails and node keeps its preset value.
  for (const char* s = separators;; ++s) {
    if (*s == 'n') {
      if (!readNumber(token, pos, *fields[field++])) return;
    } else if (*s == '\0') {
      return;
    } else if (!expect(token, pos, *s)) {
      return;
    }
  }
}

// Leading decimal digits of text as a number, 0 when there are none.
std::uint16_t leadingNumber(const std::string& text) {
  unsigned long number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFFFFFul;
  }
  return static_cast<std::uint16_t>(number);
}

bool isAllMacro(const std::string& text) { return text.empty() || text[0] == 'A' || text[0] == 'a'; }

}  // namespace

bool parseAddress(std::string& text, FidoAddress& address) {
  text = trimmed(text);
  if (text.empty()) return false;
  std::string token;
  std::size_t space = text.find(' ');
  if (space != std::string::npos) {
    token = text.substr(0, space);
    text = trimmed(text.substr(space + 1));
  } else {
    token = text;
    text.clear();
  }
  token = trimmed(token);
  bool colon = token.find(':') != std::string::npos;
  bool slash = token.find('/') != std::string::npos;
  std::size_t dot = token.find('.');
  // The separators present choose the fields read: "2:250/12.3" fills all four, "250/12" net and
  // node, "12.3" node and point, ".3" only the point, "12" only the node; a colon without a dot
  // leaves the point as preset.
  if (colon && dot != std::string::npos) {
    std::uint16_t* const f[] = {&address.zone, &address.net, &address.node, &address.point};
    scanFields(token, "n:n/n.n", f);
  } else if (colon) {
    std::uint16_t* const f[] = {&address.zone, &address.net, &address.node};
    scanFields(token, "n:n/n", f);
  } else if (slash && dot != std::string::npos) {
    std::uint16_t* const f[] = {&address.net, &address.node, &address.point};
    scanFields(token, "n/n.n", f);
  } else if (slash) {
    std::uint16_t* const f[] = {&address.net, &address.node};
    scanFields(token, "n/n", f);
  } else if (dot == std::string::npos) {
    std::uint16_t* const f[] = {&address.node};
    scanFields(token, "n", f);
  } else if (dot == 0) {
    std::uint16_t* const f[] = {&address.point};
    scanFields(token, ".n", f);
  } else {
    std::uint16_t* const f[] = {&address.node, &address.point};
    scanFields(token, "n.n", f);
  }
  // True even when no number could be read, since any non-empty token counts as an address.
  return true;
}

// The first pass wants the same zone, net and node, the second settles for the same zone, and
// otherwise the primary at 0 is used. With own 2:250/12, 2:5020/1, 1:100/1: 2:5020/1 gives 1,
// 2:999/9 gives 0, 1:50/5 gives 2.
int pickOwnAddress(std::uint16_t zone, std::uint16_t net, std::uint16_t node) {
  const auto& own = config().addresses;
  for (std::size_t i = 0; i < own.size() && own[i].zone != 0; ++i)
    if (own[i].zone == zone && own[i].net == net && own[i].node == node) return static_cast<int>(i);
  for (std::size_t i = 0; i < own.size() && own[i].zone != 0; ++i)
    if (own[i].zone == zone) return static_cast<int>(i);
  return 0;
}

// The zone is not compared, and a point of 0 matches an own address with any point.
bool isOwnAddress(std::uint16_t net, std::uint16_t node, std::uint16_t point) {
  const auto& own = config().addresses;
  for (std::size_t i = 0; i < own.size() && own[i].zone != 0; ++i)
    if (own[i].net == net && own[i].node == node && (own[i].point == point || point == 0)) return true;
  return false;
}

// False when there is no own address, or when every one up to the first zone 0 shares the zone of
// entry 0.
bool hasSeveralZones() {
  const auto& own = config().addresses;
  if (own[0].zone == 0) return false;
  for (std::size_t i = 1; i < own.size() && own[i].zone != 0; ++i)
    if (own[i].zone != own[0].zone) return true;
  return false;
}

// Each level either names a value or takes it from the primary address, and a word starting with A
// or a, or nothing at all, after a separator ends the pattern there with the matching ALL flags.
// With primary 2:250/12: "All" gives zone 2 and all nets; "5020/All" zone 2, net 5020, all nodes;
// "12" zone 2, net 250, node 12 as a whole node; "1:5/7.2" sets point 2 and leaves the flags
// untouched.
RoutePattern parseRoutePattern(const std::string& patternText) {
  RoutePattern pattern;
  std::string text = trimmed(patternText);
  if (text.empty()) return pattern;
  const FidoAddress& primary = config().addresses[0];
  std::size_t colon = text.find(':');
  if (colon != std::string::npos) {
    pattern.zone = leadingNumber(text.substr(0, colon));
    text = text.substr(colon + 1);
  } else {
    pattern.zone = primary.zone;
  }
  if (isAllMacro(text)) {
    pattern.flags = RoutePattern::allNets | RoutePattern::allNodes | RoutePattern::wholeNode;
    return pattern;
  }
  std::size_t slash = text.find('/');
  if (slash != std::string::npos) {
    pattern.net = leadingNumber(text.substr(0, slash));
    text = text.substr(slash + 1);
  } else {
    pattern.net = primary.net;
  }
  if (isAllMacro(text)) {
    pattern.flags = RoutePattern::allNodes | RoutePattern::wholeNode;
    return pattern;
  }
  std::size_t dot = text.find('.');
  if (dot == std::string::npos) {
    pattern.node = leadingNumber(text);
    pattern.flags = RoutePattern::wholeNode;
    return pattern;
  }
  pattern.node = leadingNumber(text.substr(0, dot));
  std::string rest = text.substr(dot + 1);
  // A dot followed by nothing or by All means the whole node, as "250/12." does.
  if (isAllMacro(rest)) {
    pattern.flags = RoutePattern::wholeNode;
  } else {
    pattern.point = leadingNumber(rest);
  }
  return pattern;
}

std::string zoneDomain(std::uint16_t zone) {
  for (const auto& domain : config().domains) {
    // The domain list ends at the first entry with zone 0.
    if (domain.zone == 0) break;
    if (domain.zone == zone) return "@" + fieldText(domain.name);
  }
  return "";
}

namespace {

void appendNumber(std::string& text, std::uint16_t value) {
  // Five digits hold any 16-bit value, up to 65535.
  char digits[5];
  text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// "zone:net/node" and, when asked, ".point"; built without printf because orvout logs an
// address pair for every message it packs.
std::string addressText(const FidoAddress& a, bool withPoint) {
  std::string text;
  // Four numbers of at most five digits and three separators make at most 23 characters.
  text.reserve(23);
  appendNumber(text, a.zone);
  text += ':';
  appendNumber(text, a.net);
  text += '/';
  appendNumber(text, a.node);
  if (withPoint) {
    text += '.';
    appendNumber(text, a.point);
  }
  return text;
}

}  // namespace

std::string formatAddress(const FidoAddress& a) { return addressText(a, true); }

std::string formatAddress3D(const FidoAddress& a) { return addressText(a, false); }

}  // namespace orv

// Routed-node patterns: reading what the sysop types, writing it out, and their order.
#include <string_view>
#include <tuple>

#include "editor/pack_routing.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

// The number at the start of the text (blanks before it skipped), as a 16-bit value; 0 when
// the text does not start with a digit.
uint16_t leadingNumber(std::string_view text) {
  size_t at = text.find_first_not_of(' ');
  unsigned long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = (value * 10 + static_cast<unsigned long>(text[at] - '0')) & 0xFFFFFFFFUL;
  }
  return static_cast<uint16_t>(value);
}

// "All" (or anything starting with A), or nothing at all, stands for every net or node.
bool meansAll(std::string_view rest) { return rest.empty() || rest[0] == 'A' || rest[0] == 'a'; }

// The number in front of the separator, which is taken off the text with it; the fallback
// when the text holds no such separator.
uint16_t takeNumberBefore(std::string_view& rest, char separator, uint16_t fallback) {
  size_t at = rest.find(separator);
  if (at == std::string_view::npos) return fallback;
  uint16_t number = leadingNumber(rest.substr(0, at));
  rest.remove_prefix(at + 1);
  return number;
}

}  // namespace

RoutePattern parsePattern(const std::string& typed, const FidoAddress& primary) {
  RoutePattern pattern{};
  std::string text = trimmed(typed);
  if (text.empty()) return pattern;
  std::string_view rest = text;
  pattern.zone = takeNumberBefore(rest, ':', primary.zone);
  if (meansAll(rest)) {
    pattern.flags = RoutePattern::allNets | RoutePattern::allNodes | RoutePattern::wholeNode;
    return pattern;
  }
  pattern.net = takeNumberBefore(rest, '/', primary.net);
  if (meansAll(rest)) {
    pattern.flags = RoutePattern::allNodes | RoutePattern::wholeNode;
    return pattern;
  }
  pattern.node = leadingNumber(rest);
  pattern.flags = RoutePattern::wholeNode;
  if (size_t dot = rest.find('.'); dot != std::string_view::npos) {
    std::string_view point = rest.substr(dot + 1);
    if (!meansAll(point)) {
      pattern.point = leadingNumber(point);
      pattern.flags = 0;
    }
  }
  return pattern;
}

std::string formatPattern(const RoutePattern& pattern) {
  std::string text = strprintf("%u:", pattern.zone);
  if (pattern.flags & RoutePattern::allNets) return text + "All";
  text += strprintf("%u/", pattern.net);
  if (pattern.flags & RoutePattern::allNodes) return text + "All";
  text += strprintf("%u", pattern.node);
  if (!(pattern.flags & RoutePattern::wholeNode)) text += strprintf(".%u", pattern.point);
  return text;
}

bool patternBefore(const RoutePattern& a, const RoutePattern& b) {
  if ((a.zone == 0) != (b.zone == 0)) return b.zone == 0;
  if (a.zone != b.zone) return a.zone < b.zone;
  // At each level the wildcard comes before the numbers it covers.
  for (auto [flag, left, right] : {std::tuple{RoutePattern::allNets, a.net, b.net},
                                   std::tuple{RoutePattern::allNodes, a.node, b.node},
                                   std::tuple{RoutePattern::wholeNode, a.point, b.point}}) {
    bool wildA = a.flags & flag, wildB = b.flags & flag;
    if (wildA != wildB) return wildA;
    if (left != right) return left < right;
  }
  return false;
}

}  // namespace orv::editor

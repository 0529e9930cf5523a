/*
 * Parses a typed FidoNet address by choosing an sscanf pattern from which of ':', '/' and '.'
 * appear in the part before the first blank. Only the numbers the scan actually read are written,
 * so the others keep the caller's values.
 */
#include "editor/form_address.h"

#include <cstdio>

#include "foundation/text.h"

namespace orv::editor {

namespace {

// Scans the numbers of one pattern; numbers the text does not give keep their values, as
// with the C library scanner the address forms always used.
void scanInto(const std::string& text, const char* format, std::initializer_list<uint16_t*> targets) {
  // Values are read as unsigned and then cut to 16 bits, so 70000 becomes 4464.
  unsigned values[4] = {0, 0, 0, 0};
  int got = 0;
  switch (targets.size()) {
    case 1: got = std::sscanf(text.c_str(), format, &values[0]); break;
    case 2: got = std::sscanf(text.c_str(), format, &values[0], &values[1]); break;
    case 3: got = std::sscanf(text.c_str(), format, &values[0], &values[1], &values[2]); break;
    default: got = std::sscanf(text.c_str(), format, &values[0], &values[1], &values[2], &values[3]); break;
  }
  int index = 0;
  for (uint16_t* target : targets) {
    // Only the first `got` targets change. "2:5020" scanned with the colon pattern reads two
    // values, so node keeps its old value.
    if (index < got) *target = static_cast<uint16_t>(values[index]);
    ++index;
  }
}

}  // namespace

bool parseFormAddress(std::string& text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point) {
  text = trimmed(text);
  if (text.empty()) {
    zone = net = node = point = 0;
    return false;
  }
  // Only the point is reset here; the zone, net and node keep whatever the caller passed in unless
  // the scan reads them.
  point = 0;
  std::string address = text;
  size_t blank = text.find(' ');
  if (blank != std::string::npos) {
    address = text.substr(0, blank);
    text = trimmed(text.substr(blank + 1));
  } else {
    text.clear();
  }
  bool colon = address.find(':') != std::string::npos;
  bool slash = address.find('/') != std::string::npos;
  bool dot = address.find('.') != std::string::npos;
  // For example, "2:5020/12" has a colon but no dot, so point stays 0; ".3" sets only the point;
  // "12.3" sets the node and the point.
  if (colon && dot) {
    scanInto(address, "%u:%u/%u.%u", {&zone, &net, &node, &point});
  } else if (colon) {
    scanInto(address, "%u:%u/%u", {&zone, &net, &node});
  } else if (slash && dot) {
    scanInto(address, "%u/%u.%u", {&net, &node, &point});
  } else if (slash) {
    scanInto(address, "%u/%u", {&net, &node});
  } else if (!dot) {
    scanInto(address, "%u", {&node});
  } else if (address[0] == '.') {
    scanInto(address, ".%u", {&point});
  } else {
    scanInto(address, "%u.%u", {&node, &point});
  }
  return true;
}

}  // namespace orv::editor

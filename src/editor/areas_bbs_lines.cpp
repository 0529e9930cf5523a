#include "editor/areas_bbs_lines.h"

#include <algorithm>

#include "editor/form_address.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

constexpr unsigned kMaxBoard = 200;
constexpr unsigned long kMaxAddressPart = 65535;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

// The next word (blanks and tabs separate words); empty at the end of the line.
std::string_view nextWord(std::string_view& rest) {
  std::size_t start = 0;
  while (start < rest.size() && isWhite(rest[start])) ++start;
  std::size_t end = start;
  while (end < rest.size() && !isWhite(rest[end])) ++end;
  std::string_view word = rest.substr(start, end - start);
  rest.remove_prefix(end);
  return word;
}

// A node in one of the forms zone:net/node.point, net/node.point, node.point, .point (each
// part after the first optional as the forms allow), with numbers that fit 16 bits. A domain
// ("@fidonet") behind it is left off.
bool isAddressForm(std::string_view word) {
  word = word.substr(0, word.find('@'));
  std::size_t colon = word.find(':'), slash = word.find('/'), dot = word.find('.');
  auto number = [](std::string_view part) { return allDigits(part) && part.size() <= 5 && std::stoul(std::string(part)) <= kMaxAddressPart; };
  std::string_view point;
  if (dot != std::string_view::npos) {
    point = word.substr(dot + 1);
    word = word.substr(0, dot);
    if (!number(point)) return false;
  }
  if (colon != std::string_view::npos) {
    if (slash == std::string_view::npos || slash < colon) return false;
    return number(word.substr(0, colon)) && number(word.substr(colon + 1, slash - colon - 1)) && number(word.substr(slash + 1));
  }
  if (slash != std::string_view::npos) return number(word.substr(0, slash)) && number(word.substr(slash + 1));
  return word.empty() ? dot != std::string_view::npos : number(word);
}

}  // namespace

bool isOriginLine(std::string_view line) {
  std::size_t bang = line.find(" ! ");
  return bang != std::string_view::npos && !isBlank(line.substr(0, bang)) && !isBlank(line.substr(bang + 3));
}

AreasBbsLine parseAreasBbsLine(std::string_view line, const FidoAddress& primary) {
  AreasBbsLine result;
  line = line.substr(0, line.find(';'));
  if (isBlank(line)) return result;
  std::string_view rest = line;
  std::string_view boardWord = nextWord(rest);
  std::string_view nameWord = nextWord(rest);
  if (nameWord.empty()) {
    result.kind = AreasBbsLine::Kind::Unreadable;
    return result;
  }
  if (upperAscii(boardWord[0]) == 'P') {
    result.board = 0;
  } else if (isDigit(boardWord[0])) {
    // A number that is no message board cannot be read as one.
    if (!allDigits(boardWord) || boardWord.size() > 3 || std::stoul(std::string(boardWord)) > kMaxBoard) {
      result.kind = AreasBbsLine::Kind::Unreadable;
      return result;
    }
    result.board = static_cast<std::uint8_t>(std::stoul(std::string(boardWord)));
  } else {
    result.noBoard = true;
  }
  result.name = upperCased(nameWord);
  if (nameWord.size() > kMaxAreaName) {
    result.kind = AreasBbsLine::Kind::NameTooLong;
    return result;
  }
  result.kind = AreasBbsLine::Kind::Area;

  FidoAddress address = primary;
  for (std::string_view word = nextWord(rest); !word.empty(); word = nextWord(rest)) {
    if (!isAddressForm(word)) {
      ++result.addressesLeftOut;
      continue;
    }
    std::string text(word.substr(0, word.find('@')));
    parseFormAddress(text, address.zone, address.net, address.node, address.point);
    if (!address.used()) {
      ++result.addressesLeftOut;
      continue;
    }
    if (std::find(result.exports.begin(), result.exports.end(), address) != result.exports.end()) continue;
    if (result.exports.size() == kMaxExports) {
      ++result.addressesLeftOut;
      continue;
    }
    result.exports.push_back(address);
  }
  return result;
}

std::vector<AreasBbsLine> parseAreasBbs(std::string_view bytes, const FidoAddress& primary) {
  bytes = bytes.substr(0, bytes.find('\x1A'));
  std::vector<std::string> lines = splitTextLines(bytes);
  std::vector<AreasBbsLine> result;
  // The first line is the origin line of the classic list, whatever it holds; other programs
  // put comments first, so an origin line is looked for until the first area line.
  bool leading = true;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (leading && isOriginLine(lines[i])) continue;
    AreasBbsLine parsed = parseAreasBbsLine(lines[i], primary);
    if (parsed.kind != AreasBbsLine::Kind::Ignored) leading = false;
    result.push_back(std::move(parsed));
  }
  return result;
}

}  // namespace orv::editor

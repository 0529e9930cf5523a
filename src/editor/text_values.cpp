#include "editor/text_values.h"

#include <algorithm>
#include <cstring>

#include "foundation/format.h"
#include "foundation/text.h"
#include "tui/cp437.h"

namespace orv::editor::text {

namespace {

constexpr const char* hexDigits = "0123456789ABCDEF";

// Encodes characters below U+10000 in one to three bytes; for example, U+2591 becomes E2 96 91.
void appendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The character of the well-formed UTF-8 sequence at `at` and its length; 0 when there is none.
std::size_t readUtf8(std::string_view text, std::size_t at, char32_t& ch) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The sequence length comes from the lead byte. A continuation byte (10xxxxxx) or a lead of F8
  // or above gives 0, and that refuses the character.
  std::size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  // Masking with 0x7F >> length keeps the payload bits of the lead byte: 5 bits for two-byte
  // forms, 4 for three and 3 for four.
  ch = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    ch = (ch << 6) | (byte(at + i) & 0x3F);
  }
  static constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms (C0 80 decodes to 0, below the two-byte minimum of 0x80), values past
  // U+10FFFF and UTF-16 surrogates.
  if (ch < smallest[length] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return 0;
  return length;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Always two uppercase digits: 0x3A gives "3A" and 0x05 gives "05".
std::string hexByte(std::uint8_t byte) { return {hexDigits[byte >> 4], hexDigits[byte & 0x0F]}; }

// Bytes a text keeps as they are: printable ASCII other than the quote and the backslash.
bool plainAscii(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\'; }

// A byte that is written as its character: printable ASCII and the upper half, whose glyphs
// all read back to the same byte.
bool writtenAsCharacter(std::uint8_t byte) { return plainAscii(byte) || byte >= 0x80; }

// `escapeLast`: the last byte is written "\xHH" whatever it is.
std::string quoted(std::span<const char> bytes, bool escapeLast = false) {
  std::string out = "\"";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    auto byte = static_cast<std::uint8_t>(c);
    // The forced escape takes precedence over every other form, even for a quote or a backslash,
    // so the reader always finds \xHH in that place.
    if (escapeLast && i + 1 == bytes.size()) {
      out += "\\x" + hexByte(byte);
    } else if (byte == '"' || byte == '\\') {
      out += '\\';
      out += c;
    } else if (writtenAsCharacter(byte)) {
      // Printable ASCII and upper-half bytes are written as their code page 437 glyph in UTF-8.
      // Control bytes below 0x20 and 0x7F take the \xHH form below.
      appendUtf8(out, tui::cp437ToUnicode(byte));
    } else {
      out += "\\x" + hexByte(byte);
    }
  }
  return out + "\"";
}

// lastIsEscape tells parseText that the final byte came from \xHH, the mark the writer leaves on a
// field that is filled to its end.
struct DecodedText {
  std::string bytes;
  bool lastIsEscape = false;
};

// The bytes of a quoted or bare text value.
Problem decodeText(std::string_view value, DecodedText& decoded) {
  // A bare value has no escapes. It only has to be valid UTF-8 whose characters all have a code
  // page 437 form.
  std::string_view body = value;
  bool isQuoted = !value.empty() && value.front() == '"';
  if (isQuoted) {
    // A lone quote has size 1, so it is refused here rather than read as an empty text.
    if (value.size() < 2 || value.back() != '"') return "the text has no closing quote";
    body = value.substr(1, value.size() - 2);
  }
  for (std::size_t at = 0; at < body.size();) {
    decoded.lastIsEscape = false;
    if (isQuoted && body[at] == '"') return "a quote inside a text is written \\\"";
    if (isQuoted && body[at] == '\\') {
      if (at + 1 >= body.size()) return "a backslash at the end of a text";
      char next = body[at + 1];
      if (next == '"' || next == '\\') {
        decoded.bytes += next;
        at += 2;
        continue;
      }
      // \x needs two more hex digits, in either case. With fewer characters left, or any other
      // letter after the backslash, the escape is refused.
      if (next != 'x' || at + 3 >= body.size() || hexValue(body[at + 2]) < 0 || hexValue(body[at + 3]) < 0) {
        return "unknown escape in a text (use \\\", \\\\ or \\xHH)";
      }
      decoded.bytes += static_cast<char>(hexValue(body[at + 2]) * 16 + hexValue(body[at + 3]));
      decoded.lastIsEscape = true;
      at += 4;
      continue;
    }
    char32_t ch = 0;
    std::size_t length = readUtf8(body, at, ch);
    if (length == 0) return "the text is not valid UTF-8";
    auto byte = tui::unicodeToCp437(ch);
    if (!byte) {
      std::string shown;
      appendUtf8(shown, ch);
      return strprintf("the character %s (U+%04X) has no code page 437 form", shown.c_str(),
                       static_cast<unsigned>(ch));
    }
    decoded.bytes += static_cast<char>(*byte);
    at += length;
  }
  return std::nullopt;
}

// The number of entries of a list up to the last one that differs from the empty entry.
template <class T>
std::size_t usedLength(std::span<const T> items, const T& empty) {
  std::size_t length = items.size();
  while (length > 0 && items[length - 1] == empty) --length;
  return length;
}

bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Commas inside a quoted text do not split the value. A backslash inside quotes carries the next
// character with it, so \" does not end the quotes. A blank value gives no entries, "a,,b" gives
// three entries with an empty middle one, and every entry is trimmed.
std::vector<std::string> splitList(std::string_view value) {
  std::vector<std::string> items;
  if (trimmed(value).empty()) return items;
  std::string current;
  bool inQuotes = false;
  for (std::size_t at = 0; at < value.size(); ++at) {
    char c = value[at];
    if (inQuotes && c == '\\' && at + 1 < value.size()) {
      current += c;
      current += value[++at];
      continue;
    }
    if (c == '"') inQuotes = !inQuotes;
    if (c == ',' && !inQuotes) {
      items.push_back(trimmed(current));
      current.clear();
      continue;
    }
    current += c;
  }
  items.push_back(trimmed(current));
  return items;
}

std::string formatText(std::span<const char> field) {
  // Trailing NUL bytes are dropped, so an all-zero field is written as "".
  std::size_t length = field.size();
  while (length > 0 && field[length - 1] == '\0') --length;
  // A field filled to its end has no terminator: its last byte is written as an escape, the
  // form the reader accepts in the place of the terminator.
  return quoted(field.first(length), length == field.size());
}

Problem parseText(std::string_view value, std::span<char> field) {
  DecodedText decoded;
  if (auto problem = decodeText(value, decoded)) return problem;
  const std::string& bytes = decoded.bytes;
  // The length up to the first NUL, used only in the error message.
  std::size_t textLength = std::min(bytes.find('\0'), bytes.size());
  // For a 4-byte field: "abc" fits with its terminator; "abcd" is refused; "abc\x64", which is how
  // formatText writes a full field, is accepted; "ab\x00d" is accepted because a NUL lies inside.
  bool roomForEnd = bytes.size() < field.size() || (bytes.size() == field.size() && (textLength < bytes.size() || decoded.lastIsEscape));
  if (!roomForEnd) {
    return strprintf("the text is too long for its field (at most %zu characters, not %zu)", field.size() - 1,
                     textLength);
  }
  // The field is zero-filled first, so every byte after the decoded text is NUL.
  std::fill(field.begin(), field.end(), '\0');
  std::memcpy(field.data(), bytes.data(), bytes.size());
  return std::nullopt;
}

std::string formatLetters(std::span<const char> field) {
  std::size_t length = 0;
  while (length < field.size() && field[length] != '\0') ++length;
  bool lettersOnly = std::all_of(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(length),
                                 [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); });
  bool zerosBehind = std::all_of(field.begin() + static_cast<std::ptrdiff_t>(length), field.end(),
                                 [](char c) { return c == '\0'; });
  // A text of letters followed only by zeros, such as "ABC", is written bare. Anything else,
  // including non-zero bytes behind the terminator, takes the quoted form so that those bytes
  // survive.
  return lettersOnly && zerosBehind ? std::string(field.data(), length) : formatText(field);
}

std::string formatChar(char c) {
  auto byte = static_cast<std::uint8_t>(c);
  // Besides the quote, the backslash and non-printable bytes, the space, '#' and ',' are also
  // quoted, so a space is written as " ".
  return plainAscii(byte) && byte != ' ' && byte != '#' && byte != ',' ? std::string(1, c) : quoted({&c, 1});
}

Problem parseChar(std::string_view value, char& c) {
  DecodedText decoded;
  if (auto problem = decodeText(value, decoded)) return problem;
  // "\x00" decodes to one byte and is accepted, while "" decodes to none and is refused.
  if (decoded.bytes.size() != 1) return "one character is expected";
  c = decoded.bytes[0];
  return std::nullopt;
}

std::string formatNumber(std::uint32_t value) { return std::to_string(value); }

Problem parseNumber(std::string_view value, std::uint32_t max, std::uint32_t& result) {
  if (!allDigits(value)) return strprintf("\"%.*s\" is not a number", static_cast<int>(value.size()), value.data());
  std::uint64_t number = 0;
  for (char c : value) {
    // The value is built in 64 bits and checked after every digit, so even a long run of digits
    // stops before it can overflow. With max 16, "17" fails at its second digit. Leading zeros are
    // allowed: "007" reads as 7.
    number = number * 10 + static_cast<unsigned>(c - '0');
    if (number > max) return strprintf("%.*s is over %u", static_cast<int>(value.size()), value.data(), max);
  }
  result = static_cast<std::uint32_t>(number);
  return std::nullopt;
}

Problem parseBoard(std::string_view value, std::uint8_t& board) {
  std::uint32_t number = 0;
  if (!allDigits(value)) return strprintf("\"%.*s\" is not a board number", static_cast<int>(value.size()), value.data());
  // The range message of parseNumber is replaced by one that names the board.
  if (auto problem = parseNumber(value, 200, number)) {
    return strprintf("board %.*s is over 200", static_cast<int>(value.size()), value.data());
  }
  board = static_cast<std::uint8_t>(number);
  return std::nullopt;
}

std::string formatHex(std::span<const std::uint8_t> bytes) {
  std::string out;
  // Bytes are written up to the last non-zero one, so an all-zero array is written as an empty
  // value.
  for (std::size_t i = 0; i < usedLength(bytes, std::uint8_t{0}); ++i) out += hexByte(bytes[i]);
  return out;
}

Problem parseHex(std::string_view value, std::span<std::uint8_t> bytes) {
  // An empty value passes both checks and clears every byte.
  if (value.size() % 2 != 0 || !std::all_of(value.begin(), value.end(), [](char c) { return hexValue(c) >= 0; })) {
    return "hex digits in pairs are expected";
  }
  if (value.size() / 2 > bytes.size()) return strprintf("more than %zu bytes of hex", bytes.size());
  std::fill(bytes.begin(), bytes.end(), 0);
  for (std::size_t i = 0; i < value.size() / 2; ++i) {
    bytes[i] = static_cast<std::uint8_t>(hexValue(value[2 * i]) * 16 + hexValue(value[2 * i + 1]));
  }
  return std::nullopt;
}

std::string formatAddressValue(const FidoAddress& a) {
  // All four numbers are always written, including a zero point: 2:250/12.0.
  return strprintf("%u:%u/%u.%u", a.zone, a.net, a.node, a.point);
}

namespace {

// The numbers of zone:net/node[.point] and its separators; `all` allows "All" in place of the
// net or the node (route patterns). Returns how many numbers were read and where "All" stood.
struct AddressParts {
  std::uint32_t numbers[4] = {0, 0, 0, 0};
  int count = 0;        // numbers read
  int allAt = -1;       // the position of "All" (1 net, 2 node), -1 none
};

// The fourth piece takes the rest of the value without looking for a separator. "2:250/12" gives
// 2, 250 and 12 with count 3. "All" is accepted only as the last piece, so "2:250/All" sets allAt
// to 2, while "2:All/12" fails the digit check.
Problem splitAddress(std::string_view value, bool allowAll, AddressParts& parts) {
  static constexpr char separators[] = {':', '/', '.'};
  std::string_view rest = value;
  std::string shown(value);
  for (int position = 0; position < 4; ++position) {
    std::size_t end = position < 3 ? rest.find(separators[position]) : std::string_view::npos;
    std::string_view piece = rest.substr(0, end);
    if (allowAll && position > 0 && position < 3 && equalsNoCase(piece, "All") && end == std::string_view::npos) {
      parts.allAt = position;
      return std::nullopt;
    }
    if (!allDigits(piece)) return "bad address \"" + shown + "\" (zone:net/node.point is expected)";
    if (parseNumber(piece, 65535, parts.numbers[position])) return "bad address \"" + shown + "\" (a number over 65535)";
    parts.count = position + 1;
    // A missing separator ends the reading early. Fewer than three numbers, as in "2:250", is then
    // refused below.
    if (end == std::string_view::npos) break;
    rest = rest.substr(end + 1);
  }
  if (parts.count < 3) return "bad address \"" + shown + "\" (zone:net/node.point is expected)";
  return std::nullopt;
}

}  // namespace

Problem parseAddressValue(std::string_view value, FidoAddress& address) {
  AddressParts parts;
  if (auto problem = splitAddress(value, false, parts)) return problem;
  // The point stays 0 when the value has only three numbers.
  address = {static_cast<std::uint16_t>(parts.numbers[0]), static_cast<std::uint16_t>(parts.numbers[1]),
             static_cast<std::uint16_t>(parts.numbers[2]), static_cast<std::uint16_t>(parts.numbers[3])};
  return std::nullopt;
}

namespace {

// True when the pattern has one of the four shapes of the written form.
bool plainPattern(const RoutePattern& p) {
  // Each shape needs its flags in this exact combination and zeros in every member that the flags
  // cover. Any other pattern would lose bits in the short form, so it is written raw.
  switch (p.flags) {
    case RoutePattern::allNets | RoutePattern::allNodes | RoutePattern::wholeNode: return p.net == 0 && p.node == 0 && p.point == 0;
    case RoutePattern::allNodes | RoutePattern::wholeNode: return p.node == 0 && p.point == 0;
    case RoutePattern::wholeNode: return p.point == 0;
    case 0: return true;
    default: return false;
  }
}

}  // namespace

std::string formatPattern(const RoutePattern& p) {
  if (!plainPattern(p)) {
    // The raw form is the pattern's record bytes in hex, written through writeRoutePattern and
    // read back through readRoutePattern.
    ByteWriter out(RoutePattern::size);
    writeRoutePattern(out, p);
    std::string raw = "raw:";
    for (std::uint8_t byte : out.bytes()) raw += hexByte(byte);
    return raw;
  }
  if (p.flags & RoutePattern::allNets) return strprintf("%u:All", p.zone);
  if (p.flags & RoutePattern::allNodes) return strprintf("%u:%u/All", p.zone, p.net);
  if (p.flags & RoutePattern::wholeNode) return strprintf("%u:%u/%u", p.zone, p.net, p.node);
  return strprintf("%u:%u/%u.%u", p.zone, p.net, p.node, p.point);
}

Problem parsePattern(std::string_view value, RoutePattern& pattern) {
  if (value.size() > 4 && equalsNoCase(value.substr(0, 4), "raw:")) {
    std::array<std::uint8_t, RoutePattern::size> bytes{};
    // The hex must be exactly twice RoutePattern::size digits long. Anything shorter, longer or
    // not hex is refused.
    if (value.size() != 4 + 2 * RoutePattern::size || parseHex(value.substr(4), bytes)) {
      return "raw: takes 18 hex digits";
    }
    ByteReader in(bytes);
    pattern = readRoutePattern(in);
    return std::nullopt;
  }
  AddressParts parts;
  std::string shown(value);
  // "2:All" has no net at all: read it before the address form.
  std::size_t colon = value.find(':');
  // "2:All", in any case, gives zone 2 with all three flags set and zero net, node and point.
  if (colon != std::string_view::npos && equalsNoCase(value.substr(colon + 1), "All")) {
    std::uint32_t zone = 0;
    if (!allDigits(value.substr(0, colon)) || parseNumber(value.substr(0, colon), 65535, zone)) {
      return "bad route pattern \"" + shown + "\"";
    }
    pattern = {static_cast<std::uint16_t>(zone), 0, 0, 0,
               RoutePattern::allNets | RoutePattern::allNodes | RoutePattern::wholeNode};
    return std::nullopt;
  }
  if (auto problem = splitAddress(value, true, parts)) {
    return "bad route pattern \"" + shown + "\" (2:All, 2:250/All, 2:250/12 or 2:250/12.3 is expected)";
  }
  auto number = [&](int i) { return static_cast<std::uint16_t>(parts.numbers[i]); };
  // "2:250/All" keeps the zone and the net, and sets node and point to zero.
  if (parts.allAt == 2) {
    pattern = {number(0), number(1), 0, 0, RoutePattern::allNodes | RoutePattern::wholeNode};
  } else if (parts.allAt == 1 || parts.count < 3) {
    return "bad route pattern \"" + shown + "\" (2:All, 2:250/All, 2:250/12 or 2:250/12.3 is expected)";
  } else if (parts.count == 3) {
    pattern = {number(0), number(1), number(2), 0, RoutePattern::wholeNode};
  } else {
    pattern = {number(0), number(1), number(2), number(3), 0};
  }
  return std::nullopt;
}

std::string formatDomain(const DomainEntry& domain) {
  // The zone, one blank, then the name in the text form: 2 "FidoNet".
  return formatNumber(domain.zone) + " " + formatText(domain.name);
}

Problem parseDomain(std::string_view value, DomainEntry& domain) {
  // Only the first blank separates the two parts. The name is trimmed, so several blanks are fine.
  std::size_t blank = value.find(' ');
  if (blank == std::string_view::npos) return "a domain is its zone and its quoted name, as 2 \"FidoNet\"";
  std::uint32_t zone = 0;
  if (auto problem = parseNumber(value.substr(0, blank), 65535, zone)) return "domain zone: " + *problem;
  // The zone is stored before the name is checked, so a bad name leaves the new zone in place.
  domain.zone = static_cast<std::uint16_t>(zone);
  if (auto problem = parseText(trimmed(value.substr(blank + 1)), domain.name)) return "domain name: " + *problem;
  return std::nullopt;
}

std::string formatFlags(std::uint8_t bits, const std::array<const char*, 8>& names) {
  std::string out;
  // Set bits are named in bit order: 0x05 with optionsANames gives "sendReturnReceipt,
  // arcmail06Names". No bits set gives an empty value.
  for (int bit = 0; bit < 8; ++bit) {
    if ((bits & (1u << bit)) == 0) continue;
    if (!out.empty()) out += ", ";
    out += names[static_cast<std::size_t>(bit)];
  }
  return out;
}

Problem parseFlags(std::string_view value, const std::array<const char*, 8>& names, std::uint8_t& bits) {
  std::uint8_t result = 0;
  // An empty value clears every bit. Names match in any case, and naming the same flag twice does
  // no harm.
  for (const std::string& item : splitList(value)) {
    auto found = std::find_if(names.begin(), names.end(), [&](const char* name) { return equalsNoCase(item, name); });
    if (found == names.end()) {
      std::string known;
      for (const char* name : names) known += std::string(known.empty() ? "" : ", ") + name;
      return "unknown flag \"" + item + "\" (known: " + known + ")";
    }
    result = static_cast<std::uint8_t>(result | (1u << (found - names.begin())));
  }
  bits = result;
  return std::nullopt;
}

std::string formatChoice(std::uint32_t value, std::span<const char* const> names) {
  // A value beyond the names is written as a number, so it still reads back.
  return value < names.size() ? names[value] : formatNumber(value);
}

Problem parseChoice(std::string_view value, std::span<const char* const> names, std::uint32_t max,
                    std::uint32_t& result) {
  for (std::size_t n = 0; n < names.size(); ++n) {
    if (equalsNoCase(value, names[n])) {
      result = static_cast<std::uint32_t>(n);
      return std::nullopt;
    }
  }
  // Names are tried first, then a plain number up to `max`. With statusNames, "hold" stores 1 and
  // "7" stores 7.
  if (allDigits(value)) return parseNumber(value, max, result);
  std::string known;
  for (const char* name : names) known += std::string(known.empty() ? "" : ", ") + name;
  return "unknown value \"" + std::string(value) + "\" (known: " + known + ")";
}

}  // namespace orv::editor::text

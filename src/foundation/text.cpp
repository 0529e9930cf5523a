/*
 * Byte-string helpers: ASCII-only case folding, trimming, 1-based positions and substrings,
 * searching and deleting with or without case, the counted length-byte fields of the message base,
 * and the subject checksum. Both search functions share one signature, so the delete helpers take
 * either one through a function pointer. lastOccurrence combines a count that ignores case with
 * steps that respect it. The checksum uses a 256-entry table built by a constexpr function,
 * together with a start value that folds in the four trailing zero bytes.
 */
#include "foundation/text.h"

#include <algorithm>
#include <array>

namespace orv {

bool isWhite(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = upperAscii(c);
  return result;
}

bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (upperAscii(a[i]) != upperAscii(b[i])) return false;
  return true;
}

std::string trimmedLeft(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size() && isWhite(text[start])) ++start;
  return std::string(text.substr(start));
}

std::string trimmedRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && isWhite(text[end - 1])) --end;
  return std::string(text.substr(0, end));
}

std::string trimmed(std::string_view text) { return trimmedLeft(trimmedRight(text)); }

std::string& trimLeft(std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && isWhite(text[start])) ++start;
  text.erase(0, start);
  return text;
}

std::string& trimRight(std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && isWhite(text[end - 1])) --end;
  text.resize(end);
  return text;
}

bool isBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return isWhite(c); });
}

// One is added to the 0-based result so that 0 can mean absent: "ABC" with 'B' gives 2.
std::size_t charPosition(std::string_view text, char c) {
  std::size_t at = text.find(c);
  return at == std::string_view::npos ? 0 : at + 1;
}

std::string substring(std::string_view text, std::size_t start, std::size_t count) {
  // A start of 0 is read as 1, so substring("HELLO", 0, 2) and substring("HELLO", 1, 2) both give
  // "HE"; a count that runs past the end is cut short by substr.
  if (start == 0) start = 1;
  // Any start past the last character, such as 6 on "HELLO", returns empty here, so substr is
  // never given a position beyond the text.
  if (start > text.size()) return "";
  return std::string(text.substr(start - 1, count));
}

std::size_t findText(std::string_view pattern, std::string_view subject, std::size_t from) {
  return subject.find(pattern, from);
}

std::size_t findTextNoCase(std::string_view pattern, std::string_view subject, std::size_t from) {
  // Otherwise every start from `from` whose window still fits is tried; an empty pattern therefore
  // matches at `from` whenever from is at most the subject's size.
  if (pattern.size() > subject.size()) return std::string_view::npos;
  for (std::size_t at = from; at + pattern.size() <= subject.size(); ++at)
    if (equalsNoCase(subject.substr(at, pattern.size()), pattern)) return at;
  return std::string_view::npos;
}

namespace {
using Finder = std::size_t (*)(std::string_view, std::string_view, std::size_t);

// After each removal the next search starts at the place where text was erased, so a match formed
// in front of it is left: removing "ab" from "aabb" leaves "ab".
bool deleteAllWith(Finder find, std::string_view pattern, std::string& subject) {
  // An empty pattern is found again at every search, so the loop would never end; it is refused
  // with false.
  if (pattern.empty()) return false;
  bool removed = false;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = find(pattern, subject, from);
    if (at == std::string::npos) return removed;
    subject.erase(at, pattern.size());
    removed = true;
    from = at;
  }
}

bool deleteOnceWith(Finder find, std::string_view pattern, std::string& subject) {
  if (pattern.empty()) return false;
  std::size_t at = find(pattern, subject, 0);
  if (at == std::string::npos) return false;
  subject.erase(at, pattern.size());
  return true;
}
}  // namespace

bool deleteText(std::string_view pattern, std::string& subject) { return deleteOnceWith(findText, pattern, subject); }

bool deleteTextNoCase(std::string_view pattern, std::string& subject) {
  return deleteOnceWith(findTextNoCase, pattern, subject);
}

bool deleteAllText(std::string_view pattern, std::string& subject) { return deleteAllWith(findText, pattern, subject); }

bool deleteAllTextNoCase(std::string_view pattern, std::string& subject) {
  return deleteAllWith(findTextNoCase, pattern, subject);
}

std::string& insertText(std::string_view insertion, std::string& subject, std::size_t index) {
  subject.insert(std::min(index, subject.size()), insertion);
  return subject;
}

int replaceChar(std::string& text, char from, char to) {
  int count = 0;
  for (char& c : text)
    if (c == from) {
      c = to;
      ++count;
    }
  return count;
}

int replaceCharNoCase(std::string& text, char from, char to) {
  int count = 0;
  for (char& c : text)
    if (upperAscii(c) == upperAscii(from)) {
      c = to;
      ++count;
    }
  return count;
}

std::string countedToText(std::span<const std::uint8_t> counted) {
  if (counted.empty()) return "";
  // The length byte counts only up to the bytes that follow it: a 6-byte field whose first byte is
  // 200 yields 5 characters.
  std::size_t length = std::min<std::size_t>(counted[0], counted.size() - 1);
  return std::string(reinterpret_cast<const char*>(counted.data() + 1), length);
}

std::size_t textToCounted(std::string_view text, std::span<std::uint8_t> counted) {
  if (counted.empty()) return 0;
  // The length is capped by the text, by the room after the length byte, and by 255, the most one
  // byte can hold: 300 characters put into a 10-byte field store 9.
  std::size_t length = std::min({text.size(), counted.size() - 1, std::size_t{255}});
  // The whole field is zeroed first, so no bytes of its earlier contents remain after the new
  // text.
  std::fill(counted.begin(), counted.end(), std::uint8_t{0});
  counted[0] = static_cast<std::uint8_t>(length);
  std::copy_n(reinterpret_cast<const std::uint8_t*>(text.data()), length, counted.begin() + 1);
  return length;
}

std::string stripExtension(std::string_view path) {
  // The last '.' anywhere in the path counts, even one inside a directory name: "dir.x/file" gives
  // "dir".
  std::size_t dot = path.rfind('.');
  return std::string(dot == std::string_view::npos ? path : path.substr(0, dot));
}

std::size_t countTextNoCase(std::string_view pattern, std::string_view subject) {
  if (pattern.empty()) return 0;
  std::size_t count = 0;
  // Each search resumes just past the previous match, so matches never overlap: "aa" in "aaa"
  // counts 1.
  for (std::size_t at = findTextNoCase(pattern, subject, 0); at != std::string_view::npos;
       at = findTextNoCase(pattern, subject, at + pattern.size()))
    ++count;
  return count;
}

std::size_t lastOccurrence(std::string_view subject, std::string_view pattern) {
  // The count ignores case, but the steps below do not. Pattern "ab" in "AB ab" counts 2, the
  // first exact find is at 3, no exact match follows, and 3 is returned; in "AB" alone the count
  // is 1 and the exact find gives npos.
  std::size_t steps = countTextNoCase(pattern, subject);
  if (steps == 0) return std::string_view::npos;
  std::size_t place = subject.find(pattern);
  if (place == std::string_view::npos) return std::string_view::npos;
  // The loop moves forward steps-1 times and stops early when no further exact match exists.
  for (std::size_t step = 1; step < steps; ++step) {
    std::size_t next = subject.find(pattern, place + pattern.size());
    if (next == std::string_view::npos) break;
    place = next;
  }
  return place;
}

namespace {

constexpr std::uint32_t checksumPolynomial = 0xEDB88320u;

// The register after feeding one byte bit by bit, low bit first, with the message bits
// shifted in at the top: the defining form of the checksum.
constexpr std::uint32_t feedBits(std::uint32_t accumulator, std::uint8_t byte) {
  for (int bit = 0; bit < 8; ++bit) {
    bool out = accumulator & 1u;
    // The next message bit enters at bit 31, while the bit leaving at bit 0 decides whether the
    // polynomial is applied.
    accumulator = (accumulator >> 1) | (static_cast<std::uint32_t>(byte & 1u) << 31);
    byte = static_cast<std::uint8_t>(byte >> 1);
    if (out) accumulator ^= checksumPolynomial;
  }
  return accumulator;
}

constexpr std::array<std::uint32_t, 256> checksumTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // Each entry is the register after eight shift-and-reduce steps started from its index, which
    // is the byte-at-a-time table for this polynomial.
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ checksumPolynomial : c >> 1;
    table[i] = c;
  }
  return table;
}

// Feeding the four trailing zero bytes first turns the defining form into the usual
// byte-at-a-time table form: same results, an eighth of the steps.
constexpr std::uint32_t tableStart() {
  std::uint32_t accumulator = 0xFFFFFFFFu;
  for (int i = 0; i < 4; ++i) accumulator = feedBits(accumulator, 0);
  return accumulator;
}

constexpr auto table = checksumTable();

}  // namespace

std::uint32_t subjectChecksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t accumulator = tableStart();
  // Each byte needs one lookup: the low byte of the register XOR the input picks the entry, and
  // the register shifts right by 8. With no final inversion, empty input returns tableStart()
  // unchanged.
  for (std::uint8_t byte : bytes) accumulator = (accumulator >> 8) ^ table[(accumulator ^ byte) & 0xFFu];
  return accumulator;
}

std::uint32_t subjectChecksum(std::string_view text) {
  // The text's bytes are reinterpreted as they are, so code page 437 characters above 127 enter
  // the checksum as their raw values.
  return subjectChecksum(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace orv

/*
 * Checks the string helpers: whitespace trimming, one-based positions and substrings, searching
 * with case or ASCII-only folding, and in-place delete, insert and replace. It also covers
 * length-prefixed strings, extension stripping and counting. The subject checksum is compared
 * against a bit-at-a-time reference defined in this file.
 */
#include <gtest/gtest.h>

#include "foundation/text.h"

namespace orv {
namespace {

TEST(Trim, RemovesTheSixWhiteSpaceCharactersOnly) {
  // 0xFF and inner spaces are not whitespace. trimLeft changes text in place, so trimRight then
  // works on the already left-trimmed value.
  std::string text = " \t\r\n\v\fLeft \xFF\t\n";
  EXPECT_EQ(trimLeft(text), "Left \xFF\t\n");
  EXPECT_EQ(trimRight(text), "Left \xFF");
  std::string spaces = "    ";
  EXPECT_EQ(trimRight(spaces), "");
  std::string empty;
  EXPECT_EQ(trimRight(empty), "");
  EXPECT_EQ(trimmed("  a b  "), "a b");
}

TEST(IsBlank, IsTrueForEmptyAndWhiteText) {
  EXPECT_TRUE(isBlank(""));
  EXPECT_TRUE(isBlank(" \t\r\n"));
  EXPECT_FALSE(isBlank(" x "));
}

TEST(Positions, CountFromOne) {
  // charPosition returns 0 for not found because positions start at 1.
  EXPECT_EQ(charPosition("ABC.MSG", '.'), 4u);
  EXPECT_EQ(charPosition("ABC", '.'), 0u);
  EXPECT_EQ(substring("ABC.MSG", 1, 3), "ABC");
  EXPECT_EQ(substring("ABC.MSG", 5, 10), "MSG");
  // substring clips a length running past the end, and gives empty text when the start lies beyond
  // it or the length is 0.
  EXPECT_EQ(substring("ABC", 4, 2), "");
  EXPECT_EQ(substring("ABC", 1, 0), "");
}

TEST(FindText, WithAndWithoutCase) {
  // findText returns a zero-based index, 8 here, or npos, unlike the one-based charPosition.
  EXPECT_EQ(findText("Re:", "Subject Re: x"), 8u);
  EXPECT_EQ(findText("re:", "Subject Re: x"), std::string::npos);
  EXPECT_EQ(findTextNoCase("re:", "Subject Re: x"), 8u);
  EXPECT_EQ(findTextNoCase("\xE4", "\xC4"), std::string::npos);  // only ASCII letters fold
  EXPECT_EQ(findTextNoCase("longer", "long"), std::string::npos);
}

TEST(DeleteText, RemovesOccurrencesAsTheSearchMovesOn) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool all;
    bool noCase;
    bool removed;
    const char* result;
  } cases[] = {
      {"ab", "abab", true, false, true, ""},
      {"ab", "aabb", true, false, true, "ab"},  // the joined "ab" begins before the search place
      {"ab", "xabyab", false, false, true, "xyab"},
      {"AB", "xabyab", false, false, false, "xabyab"},
      {"AB", "xabyab", false, true, true, "xyab"},
      {"AB", "xabyAb", true, true, true, "xy"},
      {"q", "xyz", true, false, false, "xyz"},
  };
  for (const auto& c : cases) {
    std::string subject = c.subject;
    // Each case picks one of the four functions by its all and noCase flags. removed reports
    // whether anything was deleted.
    bool removed = c.all ? (c.noCase ? deleteAllTextNoCase(c.pattern, subject) : deleteAllText(c.pattern, subject))
                         : (c.noCase ? deleteTextNoCase(c.pattern, subject) : deleteText(c.pattern, subject));
    EXPECT_EQ(removed, c.removed) << c.pattern << " in " << c.subject;
    EXPECT_EQ(subject, c.result) << c.pattern << " in " << c.subject;
  }
}

TEST(InsertAndReplace, WorkInPlace) {
  std::string text = "1:2/3";
  EXPECT_EQ(insertText("Re: ", text, 0), "Re: 1:2/3");
  // A position past the end appends.
  EXPECT_EQ(insertText("!", text, 99), "Re: 1:2/3!");
  std::string path = "C:\\FD\\MAIL\\";
  // replaceChar returns how many characters it replaced, here the 3 backslashes.
  EXPECT_EQ(replaceChar(path, '\\', '/'), 3);
  EXPECT_EQ(path, "C:/FD/MAIL/");
  std::string word = "aAbA";
  EXPECT_EQ(replaceCharNoCase(word, 'a', 'x'), 3);
  EXPECT_EQ(word, "xxbx");
}

TEST(CountedStrings, CarryTheLengthInFront) {
  // The 0xEE filler shows that bytes behind the text are zeroed.
  std::uint8_t field[8] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_EQ(textToCounted("Joe", field), 3u);
  const std::uint8_t expected[8] = {3, 'J', 'o', 'e', 0, 0, 0, 0};
  EXPECT_EQ(std::vector<std::uint8_t>(field, field + 8), std::vector<std::uint8_t>(expected, expected + 8));
  EXPECT_EQ(countedToText(field), "Joe");
  EXPECT_EQ(textToCounted("A much longer name", field), 7u);  // cut to the room of the field
  EXPECT_EQ(countedToText(field), "A much ");
  const std::uint8_t lying[3] = {200, 'a', 'b'};  // a length beyond the field is cut too
  EXPECT_EQ(countedToText(lying), "ab");
}

TEST(StripExtension, CutsAtTheLastDot) {
  EXPECT_EQ(stripExtension("/out/0000ABCD.OUT"), "/out/0000ABCD");
  EXPECT_EQ(stripExtension("a.b.c"), "a.b");
  EXPECT_EQ(stripExtension("NONE"), "NONE");
}

TEST(CountAndLastOccurrence, FindTheLastLineOfAFlowFile) {
  EXPECT_EQ(countTextNoCase("ab", "AbabAB"), 3u);
  EXPECT_EQ(countTextNoCase("aa", "aaaa"), 2u);  // non-overlapping
  EXPECT_EQ(countTextNoCase("x", "abc"), 0u);
  std::string flow = "^a.mo0\r\n^b.mo0\r\n";
  // The 16-character text's last CRLF starts at zero-based index 14.
  EXPECT_EQ(lastOccurrence(flow, "\r\n"), 14u);
  EXPECT_EQ(lastOccurrence("abc", "\r\n"), std::string::npos);
}

TEST(SubjectChecksum, IsTheBitSerialCrcWithoutInversion) {
  EXPECT_EQ(subjectChecksum(std::string_view("abc")), 0xA8F6B851u);
  EXPECT_EQ(subjectChecksum(std::string_view("")), 0xDEBB20E3u);
  EXPECT_NE(subjectChecksum(std::string_view("abd")), subjectChecksum(std::string_view("abc")));
}

// The checksum as defined: the bytes and four zero bytes fed in bit by bit, low bit first.
std::uint32_t bitSerialChecksum(const std::string& text) {
  // The accumulator starts with all bits set and is returned without a final inversion.
  std::uint32_t accumulator = 0xFFFFFFFFu;
  auto feed = [&accumulator](std::uint8_t byte) {
    for (int bit = 0; bit < 8; ++bit) {
      // Each step shifts right, moves the next input bit into the top, and XORs the reversed
      // polynomial when a 1 falls out of the bottom.
      bool out = accumulator & 1u;
      accumulator = (accumulator >> 1) | (static_cast<std::uint32_t>(byte & 1u) << 31);
      byte = static_cast<std::uint8_t>(byte >> 1);
      if (out) accumulator ^= 0xEDB88320u;
    }
  };
  for (char c : text) feed(static_cast<std::uint8_t>(c));
  // Four zero bytes push the last real bits through all 32 positions of the accumulator.
  for (int i = 0; i < 4; ++i) feed(0);
  return accumulator;
}

TEST(SubjectChecksum, MatchesTheBitSerialDefinitionOnEveryByte) {
  std::string text;
  for (int i = 0; i < 600; ++i) {
    // 131 is odd, so (i*131+7) mod 256 passes every byte value once in each run of 256.
    text += static_cast<char>((i * 131 + 7) % 256);  // every byte value, in varying neighbours
    // Checking after every appended byte compares each length from 1 to 600.
    ASSERT_EQ(subjectChecksum(std::string_view(text)), bitSerialChecksum(text)) << "length " << text.size();
  }
}

}  // namespace
}  // namespace orv

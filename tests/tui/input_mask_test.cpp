/*
 * Tests parse a mask string into one position per letter or bracketed set, with an optional
 * case-conversion prefix, then ask maskAccepts about single bytes at one position. convertCase is
 * checked on its own, given the text typed so far and the index where the new character goes.
 */
#include "tui/input_mask.h"

#include <gtest/gtest.h>

namespace orv::tui {
namespace {

// One single-position mask, the characters it must accept and those it must refuse; an empty
// refused list skips the refusal checks.
struct MaskCase {
  const char* mask;
  const char* accepted;
  const char* refused;
};

TEST(InputMask, EachLetterAcceptsItsCharacters) {
  // The bracketed set "<ABc1>" still counts as a single position, which the width check below
  // confirms.
  const MaskCase cases[] = {
      {"?", "aZ9 *?;/\"", ""},
      {"#", "0123456789", "a +-. "},
      {"9", "0123456789+-.", "a /e"},
      {"F", "aZ09 .:\\_-!$/", "*?;,=+<>|[]\""},
      {"U", "aZ ", "09.-_"},
      {"T", "09 ./:", "a-+,"},
      {"X", "aZ09 ", ".-_/"},
      {"A", "aZ ", "09.-"},
      {"Y", "YNyn", "Xa1 "},
      {"<ABc1>", "ABc1", "aCb2 "},
  };
  for (const auto& c : cases) {
    auto mask = parseInputMask(c.mask);
    ASSERT_TRUE(mask) << c.mask;
    ASSERT_EQ(mask->width(), 1u) << c.mask;
    for (const char* p = c.accepted; *p; ++p) {
      // maskAccepts takes a byte, so the cast keeps a signed char from arriving as a negative
      // value.
      EXPECT_TRUE(maskAccepts(mask->positions[0], static_cast<uint8_t>(*p))) << c.mask << " should accept " << *p;
    }
    for (const char* p = c.refused; *p; ++p) {
      EXPECT_FALSE(maskAccepts(mask->positions[0], static_cast<uint8_t>(*p))) << c.mask << " should refuse " << *p;
    }
  }
}

TEST(InputMask, ControlCharactersAreNeverAccepted) {
  auto mask = parseInputMask("?");
  ASSERT_TRUE(mask);
  EXPECT_FALSE(maskAccepts(mask->positions[0], 27));
  EXPECT_FALSE(maskAccepts(mask->positions[0], 0));
  EXPECT_TRUE(maskAccepts(mask->positions[0], 0xE1));  // code page 437 letters pass "?"
}

TEST(InputMask, ParsesWidthsPrefixAndSets) {
  // "!U!" selects upper-case conversion; "##<xy>F" then yields four positions (#, #, the set xy,
  // F), so the set sits at index 2.
  auto mask = parseInputMask("!U!##<xy>F");
  ASSERT_TRUE(mask);
  EXPECT_EQ(mask->conversion, CaseConversion::Upper);
  ASSERT_EQ(mask->width(), 4u);
  EXPECT_EQ(mask->positions[2].letter, '<');
  EXPECT_EQ(mask->positions[2].allowed, "xy");
  EXPECT_EQ(parseInputMask("????")->conversion, CaseConversion::None);
}

TEST(InputMask, RefusesUnknownLettersAndOpenSets) {
  // An unknown letter, a set without its closing bracket and an empty set all make parsing fail.
  EXPECT_FALSE(parseInputMask("#Q#"));
  EXPECT_FALSE(parseInputMask("<abc"));
  EXPECT_FALSE(parseInputMask("<>"));
}

TEST(InputMask, CaseConversion) {
  EXPECT_EQ(convertCase(CaseConversion::Upper, "", 0, 'a'), 'A');
  EXPECT_EQ(convertCase(CaseConversion::None, "", 0, 'a'), 'a');
  EXPECT_EQ(convertCase(CaseConversion::None, "", 0, 'A'), 'A');
  // Mixed: upper at the start and after a blank, comma, hyphen, full stop, slash or underscore.
  for (char separator : std::string(" ,-./_")) {
    std::string text = std::string("x") + separator;
    // Index 2 is just past the separator, so the letter is raised.
    EXPECT_EQ(convertCase(CaseConversion::Mixed, text, 2, 'q'), 'Q') << separator;
  }
  EXPECT_EQ(convertCase(CaseConversion::Mixed, "x", 0, 'q'), 'Q');
  // After a letter, and after an apostrophe, which is not a separator, Mixed lowers even a
  // capital.
  EXPECT_EQ(convertCase(CaseConversion::Mixed, "xa", 1, 'Q'), 'q');
  EXPECT_EQ(convertCase(CaseConversion::Mixed, "x'", 2, 'Q'), 'q');
}

}  // namespace
}  // namespace orv::tui

#include "tui/cp437.h"

#include <gtest/gtest.h>

#include <set>

namespace orv::tui {
namespace {

TEST(Cp437, BytesShowAsTheirPcGlyphs) {
  struct Case {
    uint8_t byte;
    char32_t shown;
  } cases[] = {
      {0x00, U' '},      {0x01, U'\u263A'}, {0x10, U'\u25BA'}, {0x1F, U'\u25BC'}, {'A', U'A'},
      {'~', U'~'},       {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0x81, U'\u00FC'}, {0x9E, U'\u20A7'},
      {0xA5, U'\u00D1'}, {0xA9, U'\u2310'}, {0xB0, U'\u2591'}, {0xB3, U'\u2502'}, {0xBA, U'\u2551'},
      {0xC4, U'\u2500'}, {0xC9, U'\u2554'}, {0xCD, U'\u2550'}, {0xDA, U'\u250C'}, {0xD9, U'\u2518'},
      {0xDB, U'\u2588'}, {0xDF, U'\u2580'}, {0xE0, U'\u03B1'}, {0xE1, U'\u00DF'}, {0xE6, U'\u00B5'},
      {0xEF, U'\u2229'}, {0xF8, U'\u00B0'}, {0xFA, U'\u00B7'}, {0xFB, U'\u221A'}, {0xFE, U'\u25A0'},
      {0xFF, U'\u00A0'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437ToUnicode(c.byte), c.shown) << std::hex << int{c.byte};
  }
}

TEST(Cp437, AsciiStaysAndEveryOtherByteHasAGlyphOfItsOwn) {
  for (int byte = 0x20; byte < 0x7F; ++byte) EXPECT_EQ(cp437ToUnicode(static_cast<uint8_t>(byte)), static_cast<char32_t>(byte));
  std::set<char32_t> seen;
  for (int byte = 1; byte < 256; ++byte) {
    char32_t shown = cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(shown).second) << "byte " << byte << " shares its glyph";
    if (byte < 0x20 || byte >= 0x7F) {
      EXPECT_GE(shown, U'\u00A0') << "byte " << byte << " shows as a control";
    }
  }
}

}  // namespace
}  // namespace orv::tui

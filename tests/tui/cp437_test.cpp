/*
 * Checks the conversion between code page 437 bytes and Unicode in both directions, and that a
 * form field fed UTF-8 keystrokes by the virtual screen stores code page bytes. cp437ToUnicode is
 * checked against a table of sample glyphs, and checked to give a different character for each
 * byte from 1 to 255. unicodeToCp437 is checked to invert it over the high half and to refuse
 * characters that have no byte.
 */
#include "tui/cp437.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "tui/form.h"
#include "tui/keys.h"
#include "tui/virtual_screen.h"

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
  // The loop starts at 1 because byte zero shows as a plain space, the same character as byte
  // 0x20, so including it would fail the uniqueness check.
  for (int byte = 1; byte < 256; ++byte) {
    char32_t shown = cp437ToUnicode(static_cast<uint8_t>(byte));
    EXPECT_TRUE(seen.insert(shown).second) << "byte " << byte << " shares its glyph";
    if (byte < 0x20 || byte >= 0x7F) {
      // U+00A0 lies above both the C0 and the C1 control ranges, so this rules out any byte
      // outside printable ASCII mapping to a control code point.
      EXPECT_GE(shown, U'\u00A0') << "byte " << byte << " shows as a control";
    }
  }
}

TEST(Cp437, TypedUnicodeComesBackAsItsByteAndOthersAreRefused) {
  // Only bytes 0x80 to 0xFF are round-tripped; below that, the inverse is checked only for the
  // letter a.
  for (int byte = 0x80; byte < 256; ++byte) {
    EXPECT_EQ(unicodeToCp437(cp437ToUnicode(static_cast<uint8_t>(byte))), byte) << byte;
  }
  EXPECT_EQ(unicodeToCp437(U'a'), uint8_t{'a'});
  EXPECT_EQ(unicodeToCp437(U'\u00E4'), uint8_t{0x84});  // a-umlaut
  EXPECT_EQ(unicodeToCp437(U'\u20AC'), std::nullopt);   // the euro sign
  EXPECT_EQ(unicodeToCp437(U'\u00C0'), std::nullopt);   // A-grave
}

// The virtual screen types a script's UTF-8 as a UTF-8 terminal does: a-umlaut and u-umlaut
// become their code page 437 bytes, the euro sign beeps and is lost, and a byte that starts
// no UTF-8 sequence is typed as it is.
TEST(Cp437, UnicodeTypedIntoAFieldLandsAsCodePageBytes) {
  VirtualScreen screen("J\u00FCrgen M\u00E4der\u20AC\x84{F10}");
  Desktop desktop(screen);
  Window* window = desktop.openWindow({2, 2, 6, 40});
  ASSERT_NE(window, nullptr);
  Form form(desktop, *window, 0x67, 0x7E);
  std::string name;
  // The twenty-wide mask leaves room for all ten stored bytes, so only the euro sign can cause a
  // beep.
  ASSERT_TRUE(form.addField({.row = 1, .col = 1, .value = &name, .mask = std::string(20, '?')}));
  EXPECT_EQ(form.run(), KeyF10);
  // The literal is split after \x84 because a hex escape runs on through hex digits, and "\x84der"
  // would read d and e as part of it.
  EXPECT_EQ(name, "J\x81rgen M\x84" "der\x84");
  EXPECT_EQ(screen.beeps(), 1);
}

}  // namespace
}  // namespace orv::tui

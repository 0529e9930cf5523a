#pragma once
#include <cstdint>
#include <optional>

namespace orv::tui {

// The Unicode character a terminal shows for a code page 437 byte: the glyphs of the PC
// character set, with the control bytes as their symbols and 0 as a blank. For the screen
// only; the files keep their bytes.
char32_t cp437ToUnicode(uint8_t byte);

// The code page 437 byte of a typed Unicode character: ASCII as it is, the PC's letters and
// graphics by their glyph. Nothing for a character the code page lacks.
std::optional<uint8_t> unicodeToCp437(char32_t ch);

}  // namespace orv::tui

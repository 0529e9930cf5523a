#pragma once
#include <cstdint>

namespace orv::tui {

// The Unicode character a terminal shows for a code page 437 byte: the glyphs of the PC
// character set, with the control bytes as their symbols and 0 as a blank. For the screen
// only; the files keep their bytes.
char32_t cp437ToUnicode(uint8_t byte);

}  // namespace orv::tui

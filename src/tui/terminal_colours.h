#pragma once
// How the CGA attributes of the screens are drawn on a terminal. The attributes were chosen for
// the sixteen VGA colours; a terminal shows them in one of three ways, depending on what it can:
//
//   Palette  it can redefine its colours: the VGA palette is set, colours 0 to 15 are VGA's.
//   Cube256  it has 256 colours it cannot change: each VGA colour is drawn with the nearest
//            colour of the 6x6x6 cube and the grey ramp (16 to 255), whose values are fixed.
//   Basic    8 or 16 colours of unknown shade: green, cyan, yellow and white are the light
//            class, the others the dark one; a text of its background's class is drawn in
//            black on a light background and in white on a dark one.
#include <cstdint>

namespace orv::tui {

enum class ColourDepth { Palette, Cube256, Basic };

// A colour pair in curses numbers and the extras to draw it with.
struct TerminalColour {
  short foreground = 0, background = 0;
  bool bold = false;   // an 8-colour terminal shows bright text so
  bool blink = false;  // bit 7 of the attribute: blinking text, as on the VGA text screen
};

// A colour on the 0 to 255 scale.
struct Rgb {
  int red, green, blue;
};

// The VGA colour that a Palette terminal gets as curses colour 0 to 15.
Rgb vgaColourForCurses(short colour);

// `colours` is the number of colours the terminal has (8, 16, 256 ...).
TerminalColour terminalColour(std::uint8_t attr, ColourDepth depth, int colours);

// What a text and its background must not share to stay readable: on a Basic terminal the
// light or dark class, else the colour itself.
int colourClass(short colour, ColourDepth depth);

}  // namespace orv::tui

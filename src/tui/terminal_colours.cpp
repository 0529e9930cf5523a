#include "tui/terminal_colours.h"

#include <array>
#include <climits>
#include <cstddef>

namespace orv::tui {

namespace {

// CGA colour numbers 0 to 7 in curses order (red before blue).
constexpr std::array<short, 8> kCgaToCurses = {0, 4, 2, 6, 1, 5, 3, 7};

// The sixteen VGA text colours, in CGA order, on the 0 to 255 scale.
constexpr std::array<Rgb, 16> kVga = {{
    {0, 0, 0}, {0, 0, 170}, {0, 170, 0}, {0, 170, 170}, {170, 0, 0}, {170, 0, 170}, {170, 85, 0}, {170, 170, 170},
    {85, 85, 85}, {85, 85, 255}, {85, 255, 85}, {85, 255, 255}, {255, 85, 85}, {255, 85, 255}, {255, 255, 85},
    {255, 255, 255},
}};

constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

int distance(const Rgb& a, const Rgb& b) {
  int r = a.red - b.red, g = a.green - b.green, bl = a.blue - b.blue;
  return r * r + g * g + bl * bl;
}

// The colour of the 256-colour cube or grey ramp nearest to the VGA colour.
short nearest256(const Rgb& wanted) {
  short best = 16;
  int bestDistance = INT_MAX;
  for (int i = 16; i < 256; ++i) {
    Rgb shade{};
    if (i < 232) {
      int n = i - 16;
      shade = {kCubeLevels[static_cast<std::size_t>(n / 36)], kCubeLevels[static_cast<std::size_t>(n / 6 % 6)],
               kCubeLevels[static_cast<std::size_t>(n % 6)]};
    } else {
      int grey = 8 + 10 * (i - 232);
      shade = {grey, grey, grey};
    }
    int d = distance(wanted, shade);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<short>(i);
    }
  }
  return best;
}

const std::array<short, 16>& cubeColours() {
  static const std::array<short, 16> colours = [] {
    std::array<short, 16> result{};
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = nearest256(kVga[i]);
    return result;
  }();
  return colours;
}

// Green, cyan, yellow and white are light on every terminal, black, blue, red and magenta dark.
bool isLight(short base) { return base == 2 || base == 3 || base == 6 || base == 7; }

}  // namespace

Rgb vgaColourForCurses(short colour) {
  return kVga[static_cast<std::size_t>(kCgaToCurses[static_cast<std::size_t>(colour & 7)] + (colour & 8))];
}

int colourClass(short colour, ColourDepth depth) {
  if (depth == ColourDepth::Basic) return isLight(static_cast<short>(colour % 8)) ? 1 : 0;
  return colour;
}

TerminalColour terminalColour(std::uint8_t attr, ColourDepth depth, int colours) {
  int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
  TerminalColour result;
  result.blink = (attr & 0x80) != 0;
  switch (depth) {
    case ColourDepth::Palette:
      result.foreground = static_cast<short>(kCgaToCurses[static_cast<std::size_t>(fg & 7)] + (fg & 8));
      result.background = kCgaToCurses[static_cast<std::size_t>(bg)];
      return result;
    case ColourDepth::Cube256:
      result.foreground = cubeColours()[static_cast<std::size_t>(fg)];
      result.background = cubeColours()[static_cast<std::size_t>(bg)];
      return result;
    case ColourDepth::Basic: break;
  }
  short base = kCgaToCurses[static_cast<std::size_t>(fg & 7)];
  result.background = kCgaToCurses[static_cast<std::size_t>(bg)];
  bool bright = (fg & 8) != 0;
  // The shades are the terminal's: only a light text on a dark background or the other way
  // round is sure to be readable.
  if (isLight(base) == isLight(result.background)) base = isLight(result.background) ? 0 : 7;
  if (bright && colours >= 16) {
    result.foreground = static_cast<short>(base + 8);
  } else {
    result.foreground = base;
    result.bold = bright;
  }
  return result;
}

}  // namespace orv::tui

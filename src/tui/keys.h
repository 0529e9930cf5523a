#pragma once
// Key codes delivered by every screen back end. Plain characters arrive as their byte value
// (0 to 255, code page 437); the other keys have codes above 255.
namespace orv::tui {

enum Key : int {
  KeyTimeout = -1,  // a timed read ended without a key
  KeyCtrlC = 3,
  KeyBackspace = 8,
  KeyTab = 9,
  KeyEnter = 13,
  KeyCtrlY = 25,
  KeyEsc = 27,
  KeyUp = 0x100,
  KeyDown,
  KeyLeft,
  KeyRight,
  KeyHome,
  KeyEnd,
  KeyPgUp,
  KeyPgDn,
  KeyCtrlHome,
  KeyCtrlEnd,
  KeyCtrlPgUp,
  KeyCtrlPgDn,
  KeyIns,
  KeyDel,
  KeyF1,
  KeyF2,
  KeyF3,
  KeyF4,
  KeyF5,
  KeyF6,
  KeyF7,
  KeyF8,
  KeyF9,
  KeyF10,
  KeyShiftTab,
};

inline bool isCharacterKey(int key) { return key >= 32 && key <= 255 && key != 127; }

}  // namespace orv::tui

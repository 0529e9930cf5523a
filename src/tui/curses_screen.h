#pragma once
#include <memory>
#include <string>

#include "tui/screen.h"

namespace orv::tui {

// Opens the real terminal as a screen. Nothing, with `problem` describing why, when standard
// input and output are not a terminal or the terminal is smaller than 80x25.
std::unique_ptr<Screen> openTerminalScreen(bool& tooSmall, std::string& problem);

}  // namespace orv::tui

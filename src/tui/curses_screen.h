#pragma once
#include <memory>
#include <string>

#include "tui/screen.h"

namespace orv::tui {

// Opens the real terminal as a screen. Nothing, with `problem` telling the user why in a
// sentence, when standard input and output are not a terminal, the terminal cannot be driven or
// it is smaller than 80x25.
std::unique_ptr<Screen> openTerminalScreen(std::string& problem);

}  // namespace orv::tui

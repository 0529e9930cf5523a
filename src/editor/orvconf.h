#pragma once
#include <string>
#include <vector>

#include "tui/screen.h"

namespace orv::editor {

// Where orvconf draws: the terminal, or the virtual screen of the tests.
class Display {
 public:
  virtual ~Display() = default;
  // The screen, or nullptr when there is no usable display; `tooSmall` tells that a terminal
  // exists but has fewer than 80 columns or 25 lines.
  virtual tui::Screen* open(bool& tooSmall) = 0;
  // Gives the terminal back before the last lines are printed.
  virtual void close() = 0;
};

// The whole program: switches, start-up, menus and the closing save question. Returns the
// exit status.
int runOrvconf(const std::vector<std::string>& args, Display& display);

}  // namespace orv::editor

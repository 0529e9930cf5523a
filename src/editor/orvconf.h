#pragma once
#include <string>
#include <vector>

#include "tui/screen.h"

namespace orv::editor {

// Where orvconf draws: the terminal, or the virtual screen of the tests.
class Display {
 public:
  virtual ~Display() = default;
  // The screen, or nullptr with the reason for the user when there is no usable display.
  virtual tui::Screen* open(std::string& problem) = 0;
  // Gives the terminal back before the last lines are printed.
  virtual void close() = 0;
};

// The whole program: switches, start-up, menus and the closing save question. Returns the
// exit status.
int runOrvconf(const std::vector<std::string>& args, Display& display);

}  // namespace orv::editor

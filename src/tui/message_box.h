#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tui/desktop.h"

namespace orv::tui {

struct MessageBoxSpec {
  WindowSpec window;        // bottom/right of -1: sized to the lines, centred when top/left are -1
  std::string title;
  uint8_t titleAttr = 0x07;
  int firstRow = 0;         // window row of the first line
  bool centreLines = true;  // lines centred in the window, else from column 1
};

// Shows the lines, waits for a key (or the time-out; -1 waits for ever) and closes the box.
// Returns the key, KeyTimeout when the time ran out, and KeyTimeout with the kit error set
// when the box does not fit.
int messageBox(Desktop& desktop, const MessageBoxSpec& layout, const std::vector<std::string>& lines, int timeoutMs = -1);

}  // namespace orv::tui

#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tui/desktop.h"

namespace orv::tui {

struct ListSpec {
  int top = 0, left = 0;
  int bottom = -1, right = -1;   // -1: as large as the entries need, within the screen
  uint8_t borderAttr = 0x07, bodyAttr = 0x07, barAttr = 0x70;
  std::string title;
  uint8_t titleAttr = 0x07;
};

// A list of lines with a selection bar: Up, Down, PgUp, PgDn, Home and End move, Enter
// chooses. Returns the chosen index, or -1 on Esc (error "Escape key was pressed") or when
// the list cannot be shown.
int pickList(Desktop& desktop, const ListSpec& layout, const std::vector<std::string>& entries, int initial = 0);

// A list whose lines carry a check mark (character 251) that Enter or the space bar turns on
// and off. F10 and Esc finish; the key that finished is returned (KeyTimeout when the list
// cannot be shown).
int checkList(Desktop& desktop, const ListSpec& layout, const std::vector<std::string>& entries,
              std::vector<bool>& checked);

}  // namespace orv::tui

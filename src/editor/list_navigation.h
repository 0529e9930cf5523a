#pragma once
// The keys with which the area and node managers step through their lists.
#include <iterator>

#include "tui/keys.h"

namespace orv::editor {

// Home and End go to the first and last entry (Ctrl-Home and Ctrl-End too when asked for); Up,
// PgUp and Left to the previous one, Down, PgDn and Right to the next one, if any. False when
// the key is none of these.
template <typename Entries, typename Iterator>
bool moveThroughList(int key, Entries& entries, Iterator& current, bool withCtrlHomeEnd) {
  using namespace orv::tui;
  switch (key) {
    case KeyCtrlHome:
      if (!withCtrlHomeEnd) return false;
      [[fallthrough]];
    case KeyHome: current = entries.begin(); return true;
    case KeyCtrlEnd:
      if (!withCtrlHomeEnd) return false;
      [[fallthrough]];
    case KeyEnd: current = std::prev(entries.end()); return true;
    case KeyUp:
    case KeyPgUp:
    case KeyLeft:
      if (current != entries.begin()) --current;
      return true;
    case KeyDown:
    case KeyPgDn:
    case KeyRight:
      if (std::next(current) != entries.end()) ++current;
      return true;
    default: return false;
  }
}

}  // namespace orv::editor

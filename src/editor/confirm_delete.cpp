/*
 * Asks for confirmation of a deletion in a fixed box that ScopedWindow closes on return. The two
 * lines are printed centred and one key is read; only y or Y gives true.
 */
#include "editor/confirm_delete.h"

#include "editor/fatal.h"

namespace orv::editor {

using namespace orv::tui;

bool confirmDeletion(EditorSession& session, const std::string& secondLine) {
  ScopedWindow box(session.desktop, {7, 25, 12, 55, Border::Single, session.attrs->promptBorder, session.attrs->promptBody});
  if (!box) kitFailure(session.desktop);
  for (int row = 0; row < 2; ++row) {
    std::string line = row == 0 ? "Are you sure you want to" : secondLine;
    box->print(1 + row, (box->cols() - static_cast<int>(line.size())) / 2, line);
  }
  int key = session.desktop.readKey();
  return key == 'y' || key == 'Y';
}

}  // namespace orv::editor

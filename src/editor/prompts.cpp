/*
 * Puts the window kit's one-line prompt and pick list into the session's prompt attributes. In
 * both routines Esc is an ordinary cancel, and any other kit error goes to kitFailure.
 */
#include "editor/prompts.h"

#include "editor/fatal.h"
#include "tui/form.h"

namespace orv::editor {

using namespace orv::tui;

bool askInWindow(EditorSession& session, int top, int left, int bottom, int right, const std::string& question,
                 const std::string& mask, std::string& answer) {
  const AttributeSet& attrs = *session.attrs;
  ScopedWindow box(session.desktop, {top, left, bottom, right, Border::Single, attrs.promptBorder, attrs.promptBody});
  if (!box) kitFailure(session.desktop);
  box->print(1, 1, question);
  if (prompt(session.desktop, *box, 2, 3, mask, answer, attrs.promptBody, attrs.editedField)) return true;
  // Reached only when prompt returned false; the caller sees false only when the kit reports Esc.
  if (session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
  return false;
}

int pickFromList(EditorSession& session, ListSpec layout, const std::vector<std::string>& items, int initial) {
  layout.borderAttr = session.attrs->promptBorder;
  layout.bodyAttr = session.attrs->promptBody;
  layout.barAttr = session.attrs->selectionBar;
  int chosen = pickList(session.desktop, layout, items, initial);
  // A negative index with Esc as the kit's last error comes back unchanged for the caller to treat
  // as a cancel.
  if (chosen < 0 && session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
  return chosen;
}

}  // namespace orv::editor

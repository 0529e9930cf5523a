#pragma once
// The one-line prompt windows and pick lists of the managers, with the editor's attributes and
// its rule that a failure of the window kit other than Esc is fatal.
#include <string>
#include <vector>

#include "editor/editor_session.h"
#include "tui/pick_list.h"

namespace orv::editor {

// A prompt window at rows top to bottom, columns left to right (prompt attributes) with the
// question at 1,1 and the input at 2,3. True with the typed text on Enter; false on Esc.
bool askInWindow(EditorSession& session, int top, int left, int bottom, int right, const std::string& question,
                 const std::string& mask, std::string& answer);

// A pick list in the prompt attributes with the selection bar; the chosen index, -1 on Esc.
int pickFromList(EditorSession& session, tui::ListSpec layout, const std::vector<std::string>& items, int initial);

}  // namespace orv::editor

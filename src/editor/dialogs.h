#pragma once
#include <string>
#include <vector>

#include "editor/editor_session.h"

namespace orv::editor {

enum class Answer { Yes, No, None };

// A one-line box titled "[ Error ]" near the cursor; beeps and waits for a key.
void showError(EditorSession& session, const std::string& text);
// "Discard changes or Redo?": true only when D was typed.
bool askDiscardOrRedo(EditorSession& session);
// A question box; Y and N in either case, Enter for the default, Esc for no answer. A box of
// -1 rows and columns is centred. Without `hintLine` the last line given carries the hint itself.
Answer askYesNo(EditorSession& session, const std::vector<std::string>& lines, bool defaultYes,
                tui::WindowSpec box = {-1, -1, -1, -1}, bool hintLine = true);
// The help text of a menu item or field in the status line.
void showHelpLine(EditorSession& session, const std::string& text);

}  // namespace orv::editor

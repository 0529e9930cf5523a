#pragma once
// What the AREAS.BBS import and the reports share: the file name and group prompts, the
// "Working..." box, the box that shows counts at the end, and the group selection.
#include <optional>
#include <string>
#include <vector>

#include "editor/editor_session.h"
#include "tui/desktop.h"

namespace orv::editor {

// Asks "Specify file name:" (upper case, file-name characters). Nothing when the answer is
// empty, Esc was pressed, the directory it names does not exist ("Specified directory does not
// exist!") or it names the console ("Can't output to Console!").
std::optional<std::string> askFileName(EditorSession& session);

// Asks "Specify groups:" with all letters offered. The letters chosen, sorted and each once;
// empty (the operation is abandoned) on Esc or when no letter is left.
std::string askGroups(EditorSession& session);

// True when the area's group letter is one of the chosen groups.
bool groupSelected(const std::string& groups, char group);

// "Working..." blinking in a small box while it exists.
class WorkingBox {
 public:
  explicit WorkingBox(EditorSession& session);

 private:
  tui::ScopedWindow window_;
};

// A box with the lines that stays about five seconds or until a key.
void showCountBox(EditorSession& session, tui::WindowSpec layout, const std::vector<std::string>& lines);

}  // namespace orv::editor

#pragma once
// The area form of the echo area manager (F1, and Ins for a new area).
#include "config/area_record.h"
#include "editor/area_list.h"
#include "editor/editor_session.h"
#include "tui/desktop.h"

namespace orv::editor {

// Edits `record` in the manager window over its displayed values. `self` is the area's place in
// the list (end() for a new area that is not in it yet); the checks for a name or board already
// in use look at the other areas only. Every edit counts as a change and clears the auto-added
// mark, also when it is discarded; a discarded edit leaves the record as it was otherwise.
// The caller puts the record in its place in the list.
void editArea(EditorSession& session, tui::Window& window, AreaList& areas, AreaList::Iterator self, AreaRecord& record);

}  // namespace orv::editor

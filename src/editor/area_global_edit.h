#pragma once
// F3 of the echo area manager: changes applied to every area of chosen groups.
#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// Works on the manager's list in place; sets areas.modified when it changed an area. The
// manager keeps its current area and redraws it afterwards.
void runGlobalEdit(EditorSession& session, AreaList& areas);

}  // namespace orv::editor

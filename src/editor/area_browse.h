#pragma once
#include <string>

#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// One line of the area browser: board, group, the flags A P S T K (a hyphen for each clear
// one), the name cut or padded to 20 characters and "[A]" for an auto-added area.
std::string browseLine(const AreaRecord& record);

// F4 of the echo area manager: all areas in a list; Enter makes the chosen one current.
void browseAreas(EditorSession& session, AreaList& areas, AreaList::Iterator& current);

}  // namespace orv::editor

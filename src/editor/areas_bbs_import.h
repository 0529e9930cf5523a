#pragma once
// "Import Areas.Bbs": the areas of an AREAS.BBS list added to ORVEX.AR and ORVEX.AX, with a
// question for every board or name another area has already.
#include <string>

#include "editor/editor_session.h"

namespace orv::editor {

// Asks for the file and imports it.
void runAreasBbsImport(EditorSession& session);
// Imports the file, asks the conflict questions, saves the areas and shows what came in.
void importAreasBbs(EditorSession& session, const std::string& path);

}  // namespace orv::editor

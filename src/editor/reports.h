#pragma once
// The four exports of the import/export menu: each asks for the file (and the groups where it
// lists areas), reads the areas or nodes from disk and writes the text file.
#include "editor/editor_session.h"

namespace orv::editor {

void runEchoAreaReport(EditorSession& session);  // "export Areas config"
void runAreasBbsExport(EditorSession& session);  // "Create Areas.Bbs file"
void runGroupReport(EditorSession& session);     // "export Groups list"
void runNodeReport(EditorSession& session);      // "export Nodes config"

}  // namespace orv::editor

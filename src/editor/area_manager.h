#pragma once
#include "editor/editor_session.h"

namespace orv::editor {

// "Echo areas" of the main menu: loads ORVEX.AR and ORVEX.AX, shows one area at a time with
// its keys, and writes both files on leaving when an area changed or the index is missing.
void runAreaManager(EditorSession& session);

}  // namespace orv::editor

#pragma once
#include "editor/editor_session.h"

namespace orv::editor {

// "Node export manager" of the main menu: loads ORVEX.ND, shows one node at a time with its
// keys, and writes the file on leaving when a node changed.
void runNodeManager(EditorSession& session);

}  // namespace orv::editor

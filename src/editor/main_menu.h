#pragma once
#include "editor/editor_session.h"

namespace orv::editor {

// Runs "[MAIN]" with its sub-menus until "eXit to DOS" or Esc.
void runMainMenu(EditorSession& session);

}  // namespace orv::editor

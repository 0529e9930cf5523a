#pragma once
#include <string>

#include "editor/editor_session.h"

namespace orv::editor {

// "Are you sure you want to" over the second line (which carries its "[y/N]") in a box at rows
// 7 to 12, columns 25 to 55; only Y or y confirms, every other key (Enter too) declines.
bool confirmDeletion(EditorSession& session, const std::string& secondLine);

}  // namespace orv::editor

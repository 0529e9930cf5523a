#pragma once
#include <initializer_list>

#include "editor/editor_session.h"

namespace orv::editor {

// One piece of a key help line: the key name in bright white, then its meaning in grey.
struct KeyHelp {
  const char* key;
  const char* meaning;
};

// Replaces the status line with the pieces, from its second column.
void showKeyHelp(EditorSession& session, std::initializer_list<KeyHelp> pieces);
void clearStatusLine(EditorSession& session);

}  // namespace orv::editor

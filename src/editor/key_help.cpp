/*
 * Writes key help pieces onto the session's status window and clears that window. Both functions
 * do nothing when the session has no status window.
 */
#include "editor/key_help.h"

#include <string>

namespace orv::editor {

namespace {
constexpr uint8_t kKeyAttr = 0x0F;
constexpr uint8_t kMeaningAttr = 0x07;
}  // namespace

void showKeyHelp(EditorSession& session, std::initializer_list<KeyHelp> pieces) {
  tui::Window* status = session.statusWindow;
  if (status == nullptr) return;
  status->clearToEndOfLine(0, 0);
  int col = 1;
  for (const KeyHelp& piece : pieces) {
    std::string key = piece.key, meaning = piece.meaning;
    // A piece that would start past the last column is not printed, but `col` still advances, so
    // no later piece is printed either.
    if (!key.empty() && col < status->cols()) status->print(0, col, key, kKeyAttr);
    col += static_cast<int>(key.size());
    if (!meaning.empty() && col < status->cols()) status->print(0, col, meaning, kMeaningAttr);
    col += static_cast<int>(meaning.size());
  }
}

void clearStatusLine(EditorSession& session) {
  if (session.statusWindow != nullptr) session.statusWindow->clear();
}

}  // namespace orv::editor

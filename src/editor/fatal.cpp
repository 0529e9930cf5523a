/*
 * Maps fatal error codes to messages and ends the editor by closing every window and throwing
 * EditorFatal. Codes other than 1, 2, 3 and 10 give "Unknown Error" with the number.
 */
#include "editor/fatal.h"

#include "foundation/format.h"

namespace orv::editor {

std::string fatalErrorMessage(int code, const std::string& detail) {
  switch (code) {
    case 1: return "Delete the configuration files and start again!";
    case 2: return "CXL Error: " + detail;
    case 3: return "Insufficient Memory!";
    case 10: return "File I/O Error: " + detail;
    default: return strprintf("Unknown Error. Code is %u", static_cast<unsigned>(code));
  }
}

void editorFatalError(tui::Desktop& desktop, int code, const std::string& detail) {
  desktop.closeAllWindows();
  throw EditorFatal{code, fatalErrorMessage(code, detail)};
}

void kitFailure(tui::Desktop& desktop) { editorFatalError(desktop, 2, std::string(desktop.lastErrorText())); }

}  // namespace orv::editor

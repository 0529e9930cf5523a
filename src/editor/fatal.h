#pragma once
#include <string>

#include "tui/desktop.h"

namespace orv::editor {

// Ends orvconf with a fatal error; runOrvconf catches it, gives the terminal back, prints
// the lines and returns the code as exit status.
struct EditorFatal {
  int code;
  std::string message;  // the line after "Fatal Error!" and the blank line
};

// The message printed for a code; `detail` is the kit's or the system's error text.
std::string fatalErrorMessage(int code, const std::string& detail = {});

// Closes every window and ends with the code.
[[noreturn]] void editorFatalError(tui::Desktop& desktop, int code, const std::string& detail = {});
// Fatal error 2 with the text of the kit's last error.
[[noreturn]] void kitFailure(tui::Desktop& desktop);

}  // namespace orv::editor

/*
 * Provides the prompts and boxes that the import and the reports share. A file name is accepted
 * only if its directory exists and it does not name the console. A group selection reduces the
 * typed letters to a sorted set. A WorkingBox shows a blinking notice for as long as the object
 * lives. A count box closes after a key or a five-second timeout. A window or prompt failure other
 * than Esc ends through kitFailure.
 */
#include "editor/export_prompts.h"

#include <algorithm>

#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/prompts.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "tui/form.h"
#include "tui/keys.h"
#include "tui/message_box.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

constexpr int kFiveSecondsMs = 5000;  // 91 clock ticks
constexpr uint8_t kBlink = 0x80;

// Case is ignored, and the name matches with or without the trailing colon.
bool namesConsole(const std::string& name) { return equalsNoCase(name, "CON") || equalsNoCase(name, "CON:"); }

}  // namespace

std::optional<std::string> askFileName(EditorSession& session) {
  std::string answer;
  if (!askInWindow(session, 10, 5, 15, 75, "Specify file name:", std::string(63, 'F'), answer)) return std::nullopt;
  answer = trimmed(answer);
  if (answer.empty()) return std::nullopt;
  // Trailing slashes are removed before the check, so "out/" and "out" test the same path. A name
  // with no directory skips the check.
  std::string directory = directoryOf(answer);
  while (!directory.empty() && directory.back() == '/') directory.pop_back();
  if (!directory.empty() && !isDirectory(resolvePath(directory))) {
    showError(session, "Specified directory does not exist!");
    return std::nullopt;
  }
  if (namesConsole(fileNameOf(answer))) {
    showError(session, "Can't output to Console!");
    return std::nullopt;
  }
  return answer;
}

std::string askGroups(EditorSession& session) {
  const AttributeSet& attrs = *session.attrs;
  ScopedWindow box(session.desktop, {11, 30, 16, 60, Border::Single, attrs.promptBorder, attrs.promptBody});
  if (!box) kitFailure(session.desktop);
  box->print(1, 1, "Specify groups:");
  std::string answer = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Every letter is offered at first. A prompt failure other than Esc is fatal, and Esc gives an
  // empty selection.
  if (!prompt(session.desktop, *box, 2, 2, "!U!" + std::string(26, 'U'), answer, attrs.promptBody, attrs.editedField)) {
    if (session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
    return {};
  }
  // Blanks between the letters and a letter typed twice select nothing more.
  std::string groups;
  // Letters outside A to Z are skipped, as are repeated letters. For example, "CA A B" gives "ABC"
  // after sorting.
  for (char letter : answer) {
    if (letter >= 'A' && letter <= 'Z' && groups.find(letter) == std::string::npos) groups += letter;
  }
  std::sort(groups.begin(), groups.end());
  return groups;
}

bool groupSelected(const std::string& groups, char group) {
  // An area whose group is '\0' is never selected, whatever the groups string holds.
  return group != '\0' && groups.find(group) != std::string::npos;
}

WorkingBox::WorkingBox(EditorSession& session)
    : window_(session.desktop,
              {11, 32, 15, 48, Border::Single, session.attrs->promptBorder, session.attrs->promptBody}) {
  if (!window_) kitFailure(session.desktop);
  // The text is centred for its ten characters, and kBlink is added to the body attribute. The
  // flush puts the text on screen at once, before the work that follows.
  window_->print(1, (window_->cols() - 10) / 2, "Working...", static_cast<uint8_t>(session.attrs->promptBody | kBlink));
  session.desktop.screen().flush();
}

void showCountBox(EditorSession& session, WindowSpec layout, const std::vector<std::string>& lines) {
  layout.border = Border::Single;
  layout.borderAttr = session.attrs->promptBorder;
  layout.bodyAttr = session.attrs->promptBody;
  MessageBoxSpec box{.window = layout, .firstRow = 1};
  // The error is cleared first so a timeout can be told apart from a failure: only a timeout with
  // an error set is fatal.
  session.desktop.setError(KitError::None);
  int key = messageBox(session.desktop, box, lines, kFiveSecondsMs);
  if (key == KeyTimeout && session.desktop.lastError() != KitError::None) kitFailure(session.desktop);
}

}  // namespace orv::editor

/*
 * Implements FormWindow. The constructor opens a borderless backdrop, then the titled, bordered
 * form window, then the Form drawn in it. The destructor undoes this in reverse order. label,
 * field and run pass their work to the window and form and treat any failure, including a form
 * timeout, as fatal through kitFailure. The file also holds the helpers the forms share: number
 * text in both directions, the Y/N letters, and the field checks, which show an error box and
 * empty the field.
 */
#include "editor/form_window.h"

#include <cstdlib>

#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "foundation/text.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// The backdrop uses this one attribute for both its border and its body, so it shows as a plain
// box.
constexpr uint8_t kBackdropAttr = 0x22;

}  // namespace

FormWindow::FormWindow(EditorSession& session, const FormLayout& layout) : session_(session) {
  Desktop& desktop = session.desktop;
  const AttributeSet& attrs = *session.attrs;
  backdrop_ = desktop.openWindow({layout.backdropTop, layout.backdropLeft, layout.backdropBottom, layout.backdropRight,
                                  Border::None, kBackdropAttr, kBackdropAttr});
  if (backdrop_ == nullptr) kitFailure(desktop);
  window_ = desktop.openWindow(
      {layout.top, layout.left, layout.bottom, layout.right, Border::Single, attrs.formBorder, attrs.formBody});
  if (window_ == nullptr) kitFailure(desktop);
  window_->setTitle(layout.title, TitlePlace::Centre, attrs.formTitle);
  // The form is created last because it draws in window_, and the destructor releases it before
  // closing that window.
  form_ = std::make_unique<Form>(desktop, *window_, attrs.field, attrs.editedField);
}

FormWindow::~FormWindow() {
  form_.reset();
  if (window_ != nullptr) session_.desktop.closeWindow(window_);
  if (backdrop_ != nullptr) session_.desktop.closeWindow(backdrop_);
}

void FormWindow::label(int row, int col, const std::string& text) { label(row, col, text, session_.attrs->fieldLabel); }

void FormWindow::label(int row, int col, const std::string& text, uint8_t attr) {
  if (!window_->print(row, col, text, attr)) kitFailure(session_.desktop);
}

void FormWindow::field(FormField field, const std::string& help) {
  if (!help.empty()) {
    // The help text is copied into the callback and `this` is captured. That holds because
    // FormWindow owns the form that keeps the callback.
    field.help = [this, help] { showHelpLine(session_, help); };
  }
  if (!form_->addField(std::move(field))) kitFailure(session_.desktop);
}

void FormWindow::run() {
  // The cursor is shown only while fields are being edited.
  session_.desktop.showCursor(true);  // hidden again for the menus
  int key = form_->run();
  session_.desktop.showCursor(false);
  if (key == KeyTimeout) kitFailure(session_.desktop);
}

std::string numberText(unsigned value) { return value == 0 ? std::string() : std::to_string(value); }

unsigned long fieldNumber(const std::string& text) {
  std::string number = trimmed(text);
  // For example "+12" gives 12, "-5" gives 0 because the minus stops the scan, and "12a" gives 12.
  if (!number.empty() && number[0] == '+') number.erase(0, 1);
  unsigned long value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Stops adding digits once the value passes 0xFFFFFFFF, so a very long digit string cannot
    // grow the value further.
    if (value > 0xFFFFFFFFUL) break;
  }
  return value;
}

bool checkBoardNumber(EditorSession& session, std::string& text) {
  if (fieldNumber(text) <= kHighestBoard) return true;
  showError(session, "Board Number too large!");
  text.clear();
  return false;
}

bool checkNotEmpty(EditorSession& session, std::string& text) {
  if (!isBlank(text)) return true;
  showError(session, "This field cannot be empty!");
  text.clear();
  return false;
}

std::string yesNo(bool set) { return set ? "Y" : "N"; }

// Only "Y" or "y" counts as yes; any other text, an empty field included, is no.
bool isYes(const std::string& text) { return text == "Y" || text == "y"; }

}  // namespace orv::editor

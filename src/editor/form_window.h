#pragma once
// The frame every general configuration form shares: a plain backdrop box, the form window
// with its title and labels, and fields that show their help line while they are edited.
#include <array>
#include <memory>
#include <string>

#include "editor/editor_session.h"
#include "foundation/bytes.h"
#include "tui/form.h"

namespace orv::editor {

struct FormLayout {
  int backdropTop, backdropLeft, backdropBottom, backdropRight;
  int top, left, bottom, right;
  std::string title;
};

// Opens both windows on construction and closes them when it goes; any failure of the kit
// is fatal error 2.
class FormWindow {
 public:
  FormWindow(EditorSession& session, const FormLayout& layout);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  tui::Window& window() { return *window_; }
  void label(int row, int col, const std::string& text);
  void label(int row, int col, const std::string& text, uint8_t attr);
  // Adds the field; its help line (when not empty) goes to the status line as it is entered.
  void field(tui::FormField field, const std::string& help = {});
  // Runs the form to Esc or F10; both keep what was typed.
  void run();

 private:
  EditorSession& session_;
  tui::Window* backdrop_ = nullptr;
  tui::Window* window_ = nullptr;
  std::unique_ptr<tui::Form> form_;
};

// Stores the text in a record field only when it differs from what the field holds, so that
// the bytes behind an unchanged text stay as they were loaded.
template <std::size_t N>
void storeText(std::array<char, N>& field, const std::string& text) {
  if (fieldText(field) != text) setFieldText(field, text);
}

// A number as a form shows it: empty for 0.
std::string numberText(unsigned value);
// The number a numeric field holds: the digits after an optional plus sign, so that an empty
// field or a minus sign gives 0 rather than a number wrapped round.
unsigned long fieldNumber(const std::string& text);
// Field checks shared by the forms: each reports in an error box and empties the field.
constexpr unsigned kHighestBoard = 200;
bool checkBoardNumber(EditorSession& session, std::string& text);  // "Board Number too large!"
bool checkNotEmpty(EditorSession& session, std::string& text);     // "This field cannot be empty!"

// "Y" or "N".
std::string yesNo(bool set);
bool isYes(const std::string& text);

}  // namespace orv::editor

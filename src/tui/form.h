#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tui/desktop.h"
#include "tui/input_mask.h"

namespace orv::tui {

struct FormField {
  int row = 0, col = 0;                 // window position of the field's first character
  std::string* value = nullptr;         // the text edited; written back when the field is left
  std::string mask;                     // one mask letter per position (see input_mask.h)
  CaseConversion conversion = CaseConversion::None;
  bool numeric = false;                 // shown right-aligned and typed in from the right
  bool concealed = false;               // a secret: shown as asterisks except while edited
  // Called with the text when the field is left; false keeps the cursor in the field (the
  // callback may change the text, for example empty it).
  std::function<bool(std::string&)> validate;
  std::function<void()> help;           // called when the field is entered
};

// What a key hook did with a key: left it to the form, used it, or ended the form with it.
enum class HookResult { NotHandled, Handled, EndForm };

// A data-entry form in a window. Enter, Down and Tab move to the next field, Up to the
// previous one (both wrap), Esc and F10 end the form; Ctrl-Y and Ctrl-C are ignored.
// The first character typed in a field replaces its whole text, so that nothing of the old
// value is left behind the new one; an editing key (Left, Right, Home, End, Backspace, Del,
// Ins) typed first starts editing the text in place instead.
class Form {
 public:
  Form(Desktop& desktop, Window& window, uint8_t fieldAttr, uint8_t editAttr);

  // False, with the kit error set, for an unknown mask letter or a field outside the window.
  bool addField(FormField field);
  // The hook sees every key first. While it runs, the current field's text is in its value.
  void setKeyHook(std::function<HookResult(int key)> hook) { hook_ = std::move(hook); }
  // When false, Esc ends the form without checking the current field.
  void setValidateOnEscape(bool validate) { validateOnEscape_ = validate; }

  // Runs the form from the given field; returns the key that ended it (Esc, F10 or a key the
  // hook ended it with), or KeyTimeout with the error "No input fields defined".
  int run(int startField = 0);

  int currentField() const { return current_; }
  // Moves to another field (from a hook); the current text is kept without a check.
  void gotoField(int index);
  // Shows a field's value again after a hook changed it.
  void redrawField(int index);
  size_t fieldCount() const { return fields_.size(); }

 private:
  struct Field {
    FormField layout;
    InputMask mask;
  };
  int width(const Field& field) const { return static_cast<int>(field.mask.width()); }
  std::string displayed(const Field& field, const std::string& text) const;
  void draw(int index, bool editing);
  void enterField(int index);
  void commit();
  bool leaveField();
  void typeCharacter(uint8_t ch);
  void editKey(int key);

  Desktop& desktop_;
  Window& window_;
  uint8_t fieldAttr_, editAttr_;
  std::vector<Field> fields_;
  std::function<HookResult(int)> hook_;
  bool validateOnEscape_ = true;
  int current_ = 0;
  std::string text_;        // the text being edited (text fields: padded to the width)
  int cursor_ = 0;
  bool insert_ = false;
  bool untouched_ = true;   // no key typed since the field was entered: typing replaces the text
  bool modified_ = false;
};

// A single-line prompt at a window position; a mask beginning with "!U!" converts to upper
// case. True when ended with Enter; false with the error "Escape key was pressed" on Esc.
bool prompt(Desktop& desktop, Window& window, int row, int col, std::string_view mask, std::string& value,
            uint8_t fieldAttr, uint8_t editAttr);

}  // namespace orv::tui

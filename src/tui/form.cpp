/*
 * Edits string fields placed in a window, each shaped by an input mask. run reads keys from the
 * desktop and lets an optional hook take them first. It moves between fields with wrap-around and
 * hands the other keys to typeCharacter or editKey. The field being edited lives in text_ with its
 * cursor. commit writes it back to the caller's string only after a change, and leaveField runs
 * the field's validator before the form may move on.
 */
#include "tui/form.h"

#include <algorithm>

#include "tui/keys.h"

namespace orv::tui {

namespace {

std::string trimmedRight(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string trimmed(std::string text) {
  text = trimmedRight(std::move(text));
  size_t start = text.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

Form::Form(Desktop& desktop, Window& window, uint8_t fieldAttr, uint8_t editAttr)
    : desktop_(desktop), window_(window), fieldAttr_(fieldAttr), editAttr_(editAttr) {}

bool Form::addField(FormField field) {
  auto mask = parseInputMask(field.mask);
  // A mask that does not parse or has no width, or a field with no string to edit, is refused with
  // "Invalid format string".
  if (!mask || mask->width() == 0 || field.value == nullptr) {
    desktop_.setError(KitError::InvalidFormat);
    return false;
  }
  // A case conversion written in the mask overrides the one given with the field.
  if (mask->conversion != CaseConversion::None) field.conversion = mask->conversion;
  if (field.row < 0 || field.row >= window_.rows() || field.col < 0 ||
      field.col + static_cast<int>(mask->width()) > window_.cols()) {
    desktop_.setError(KitError::InvalidCoordinates);
    return false;
  }
  fields_.push_back({std::move(field), std::move(*mask)});
  draw(static_cast<int>(fields_.size()) - 1, false);
  return true;
}

std::string Form::displayed(const Field& field, const std::string& text) const {
  auto w = static_cast<size_t>(width(field));
  // Numeric fields are trimmed and right-aligned, so "42" in a five-wide field shows as "   42";
  // other fields are padded on the right.
  std::string shown = field.layout.numeric ? trimmed(text) : text;
  if (shown.size() > w) shown.resize(w);
  if (field.layout.numeric) return std::string(w - shown.size(), ' ') + shown;
  return shown + std::string(w - shown.size(), ' ');
}

void Form::draw(int index, bool editing) {
  const Field& field = fields_[static_cast<size_t>(index)];
  std::string text = editing ? text_ : *field.layout.value;
  // A concealed field shows one star per character, trailing spaces not counted, except while it
  // is being edited.
  if (field.layout.concealed && !editing) text = std::string(trimmedRight(text).size(), '*');
  window_.print(field.layout.row, field.layout.col, displayed(field, text), editing ? editAttr_ : fieldAttr_);
  if (editing) {
    // A numeric field keeps its cursor in its last column, where the digits grow. In other fields
    // the cursor is held inside the field, even when it has moved past the last column.
    int offset = field.layout.numeric ? width(field) - 1 : std::min(cursor_, width(field) - 1);
    desktop_.moveCursor(window_.screenRow(field.layout.row), window_.screenCol(field.layout.col + offset));
  }
}

void Form::enterField(int index) {
  current_ = index;
  Field& field = fields_[static_cast<size_t>(index)];
  // Text fields are padded to the full width, so the cursor can move over blanks; numeric fields
  // keep only their trimmed digits.
  text_ = field.layout.numeric ? trimmed(*field.layout.value) : displayed(field, *field.layout.value);
  cursor_ = 0;
  untouched_ = true;
  modified_ = false;
  if (field.layout.help) field.layout.help();
  draw(index, true);
}

void Form::commit() {
  if (!modified_) return;
  Field& field = fields_[static_cast<size_t>(current_)];
  *field.layout.value = field.layout.numeric ? trimmed(text_) : trimmedRight(text_);
  modified_ = false;
}

bool Form::leaveField() {
  commit();
  Field& field = fields_[static_cast<size_t>(current_)];
  // The rejected value has already been written back. The field is entered again with it, and the
  // move to another field does not happen.
  if (field.layout.validate && !field.layout.validate(*field.layout.value)) {
    enterField(current_);
    return false;
  }
  draw(current_, false);
  return true;
}

void Form::gotoField(int index) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return;
  // Moving directly to another field commits the current one without running its validator.
  commit();
  draw(current_, false);
  enterField(index);
}

void Form::redrawField(int index) {
  if (index < 0 || index >= static_cast<int>(fields_.size())) return;
  if (index == current_) {
    enterField(index);
  } else {
    draw(index, false);
  }
}

void Form::typeCharacter(uint8_t ch) {
  Field& field = fields_[static_cast<size_t>(current_)];
  int w = width(field);
  if (field.layout.numeric) {
    // The first key in an untouched numeric field replaces the old value. After that, characters
    // are appended until the width is full, each checked against the mask's last position.
    if (untouched_) text_.clear();
    ch = convertCase(field.layout.conversion, text_, text_.size(), ch);
    if (static_cast<int>(text_.size()) >= w ||
        !maskAccepts(field.mask.positions[static_cast<size_t>(w - 1)], ch)) {
      desktop_.beep();
      return;
    }
    text_.push_back(static_cast<char>(ch));
  } else {
    // In an untouched text field, a first key that the mask accepts at its first position blanks
    // the field and starts over from the left; otherwise the old text is kept.
    if (untouched_ &&
        maskAccepts(field.mask.positions[0], convertCase(field.layout.conversion, "", 0, ch))) {
      text_.assign(static_cast<size_t>(w), ' ');
      cursor_ = 0;
    }
    if (cursor_ >= w) {
      desktop_.beep();
      return;
    }
    ch = convertCase(field.layout.conversion, text_, static_cast<size_t>(cursor_), ch);
    if (!maskAccepts(field.mask.positions[static_cast<size_t>(cursor_)], ch)) {
      desktop_.beep();
      return;
    }
    if (insert_) {
      // Insert mode shifts the rest to the right and drops whatever is pushed past the width.
      text_.insert(static_cast<size_t>(cursor_), 1, static_cast<char>(ch));
      text_.resize(static_cast<size_t>(w));
    } else {
      text_[static_cast<size_t>(cursor_)] = static_cast<char>(ch);
    }
    ++cursor_;
  }
  untouched_ = false;
  modified_ = true;
}

void Form::editKey(int key) {
  Field& field = fields_[static_cast<size_t>(current_)];
  int w = width(field);
  if (field.layout.numeric) {
    if ((key == KeyBackspace || key == KeyDel || key == 127) && !text_.empty()) {
      text_.pop_back();
      untouched_ = false;
      modified_ = true;
    }
    return;
  }
  untouched_ = false;
  switch (key) {
    case KeyLeft: cursor_ = std::max(0, cursor_ - 1); break;
    case KeyRight: cursor_ = std::min(w - 1, cursor_ + 1); break;
    case KeyHome: cursor_ = 0; break;
    case KeyEnd: cursor_ = static_cast<int>(trimmedRight(text_).size()); break;
    case KeyIns: insert_ = !insert_; break;
    case KeyBackspace:
    case 127:
      // Backspace steps left and then deletes like Del. That pulls the rest left and pads a blank
      // at the end, to keep the width.
      if (cursor_ == 0) break;
      --cursor_;
      [[fallthrough]];
    case KeyDel:
      text_.erase(static_cast<size_t>(cursor_), 1);
      text_.push_back(' ');
      modified_ = true;
      break;
    default: break;
  }
}

int Form::run(int startField) {
  if (fields_.empty()) {
    desktop_.setError(KitError::NoInputFields);
    return KeyTimeout;
  }
  int count = static_cast<int>(fields_.size());
  enterField(std::clamp(startField, 0, count - 1));
  for (;;) {
    int key = desktop_.readKey();
    // The hook sees the key with the current edit already committed. If it handles the key and
    // changes the current field's value, the field is entered again to show the new value.
    if (hook_) {
      commit();
      std::string before = *fields_[static_cast<size_t>(current_)].layout.value;
      int fieldBefore = current_;
      HookResult result = hook_(key);
      if (result == HookResult::EndForm) {
        draw(current_, false);
        return key;
      }
      if (result == HookResult::Handled) {
        if (current_ == fieldBefore && *fields_[static_cast<size_t>(current_)].layout.value != before) {
          enterField(current_);
        }
        continue;
      }
    }
    switch (key) {
      case KeyEnter:
      case KeyDown:
      case KeyTab:
        // Enter, Down and Tab move to the next field, wrapping after the last. With three fields,
        // Up from field 0 goes to (0 + 3 - 1) % 3 = 2.
        if (leaveField()) enterField((current_ + 1) % count);
        break;
      case KeyUp:
        if (leaveField()) enterField((current_ + count - 1) % count);
        break;
      case KeyEsc:
        // Without validateOnEscape_, Escape commits and redraws the field and ends the form even
        // when its value would fail validation.
        if (validateOnEscape_ ? leaveField() : (commit(), draw(current_, false), true)) {
          desktop_.setError(KitError::Escape);
          return key;
        }
        break;
      case KeyF10:
        if (leaveField()) return key;
        break;
      case KeyCtrlY:
      case KeyCtrlC: break;
      default:
        if (isCharacterKey(key)) {
          typeCharacter(static_cast<uint8_t>(key));
        } else {
          editKey(key);
        }
        draw(current_, true);
        break;
    }
  }
}

bool prompt(Desktop& desktop, Window& window, int row, int col, std::string_view mask, std::string& value,
            uint8_t fieldAttr, uint8_t editAttr) {
  std::string text = value;
  Form form(desktop, window, fieldAttr, editAttr);
  // Edits a copy, so the caller's value changes only when the form ends on Enter; Escape leaves it
  // as it was.
  if (!form.addField({.row = row, .col = col, .value = &text, .mask = std::string(mask)})) return false;
  form.setKeyHook([](int key) { return key == KeyEnter ? HookResult::EndForm : HookResult::NotHandled; });
  if (form.run() != KeyEnter) return false;
  value = text;
  return true;
}

}  // namespace orv::tui

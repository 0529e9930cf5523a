/*
 * Turns an error number of the window kit into its message text.
 */
#include "tui/errors.h"

#include <array>

namespace orv::tui {

std::string_view errorText(KitError error) {
  // The texts are indexed by the numeric value of KitError, so they must stay in the enum's order.
  // InvalidCoordinates, value 5, gets "Invalid coordinates".
  static constexpr std::array<std::string_view, 27> texts = {
      "No error",
      "Escape key was pressed",
      "Memory allocation error",
      "Record not found",
      "No active window",
      "Invalid coordinates",
      "Invalid format string",
      "No input fields defined",
      "String is too long",
      "Invalid box type",
      "Window has no border",
      "No hidden windows",
      "Window is not hidden",
      "No selectable menu items",
      "No menu items defined",
      "No end of menu specified",
      "No menu defined",
      "No begin of menu specified",
      "No form defined",
      "No begin of form specified",
      "No help record defined",
      "Help stack overflow",
      "Help stack underflow",
      "DOS error",
      "No files matched filespec",
      "Invalid tag identifier",
      "Path invalid or not found",
  };
  auto index = static_cast<size_t>(error);
  // A value outside the table, such as one cast from an unknown int, gives "Unknown error" instead
  // of reading past the array.
  return index < texts.size() ? texts[index] : std::string_view("Unknown error");
}

}  // namespace orv::tui

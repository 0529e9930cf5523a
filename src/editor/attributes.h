#pragma once
#include <cstdint>

namespace orv::editor {

// The text attributes of the editor's screens; one set for monochrome screens, one for colour.
struct AttributeSet {
  uint8_t formBorder, formBody, formTitle, fieldLabel, field, editedField;
  uint8_t listNumber, promptBorder, promptBody, listTitle, selectionBar;
  bool monochrome;
};

const AttributeSet& monochromeAttributes();
const AttributeSet& colourAttributes();

// Fixed attributes of the menus, the same on every screen.
namespace menu_attr {
constexpr uint8_t mainBorder = 0x7B, subBorder = 0x7A, body = 0x7F, hotLetter = 0x7F, unselectable = 0x78;
constexpr uint8_t mainBar = 0x30, subBar = 0x20, title = 0x70;
}  // namespace menu_attr

constexpr uint8_t kTitleBarAttr = 0x70;
constexpr uint8_t kStatusAttr = 0x0F;
constexpr uint8_t kStatusTextAttr = 0x07;  // the words beside key names in the status line

}  // namespace orv::editor

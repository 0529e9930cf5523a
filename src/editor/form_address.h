#pragma once
#include <cstdint>
#include <string>

namespace orv::editor {

// Reads a FidoNet address typed into a form on top of the numbers given: parts the text does
// not name keep their value, except the point, which starts at 0. When the text holds a blank,
// the address is what stands before it and `text` keeps the (trimmed) rest; otherwise `text`
// becomes empty. False, with all four numbers 0, when the text is empty.
bool parseFormAddress(std::string& text, uint16_t& zone, uint16_t& net, uint16_t& node, uint16_t& point);

}  // namespace orv::editor

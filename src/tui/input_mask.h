#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::tui {

enum class CaseConversion { None, Upper, Mixed };

// One character position of an input mask: the mask letter, or '<' with the characters
// listed between the angle brackets.
struct MaskPosition {
  char letter = '?';
  std::string allowed;
};

struct InputMask {
  std::vector<MaskPosition> positions;
  CaseConversion conversion = CaseConversion::None;  // from a leading "!U!"
  size_t width() const { return positions.size(); }
};

// Reads a mask; nothing when it holds a letter the kit does not know or an unclosed "<".
std::optional<InputMask> parseInputMask(std::string_view mask);

bool maskAccepts(const MaskPosition& position, uint8_t ch);

// The character as it is stored at `index` of `text` under the conversion.
uint8_t convertCase(CaseConversion conversion, std::string_view text, size_t index, uint8_t ch);

}  // namespace orv::tui

#pragma once
// Screen rows with the line-drawing characters of the borders written as plain ASCII, so
// that whole screens can be compared as readable text.
#include <string>
#include <vector>

#include "tui/virtual_screen.h"

namespace orv::editor {

inline std::string readable(const std::string& row) {
  std::string result;
  for (unsigned char ch : row) {
    switch (ch) {
      case 0xDA: case 0xBF: case 0xC0: case 0xD9: result += '+'; break;
      case 0xC4: result += '-'; break;
      case 0xB3: result += '|'; break;
      case 0xC9: case 0xBB: case 0xC8: case 0xBC: result += '#'; break;
      case 0xCD: result += '='; break;
      case 0xBA: result += 'H'; break;
      default: result += static_cast<char>(ch); break;
    }
  }
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

inline std::vector<std::string> readableScreen(const tui::ScreenImage& image) {
  std::vector<std::string> rows;
  for (int row = 0; row < tui::kScreenRows; ++row) rows.push_back(readable(image.line(row)));
  return rows;
}

}  // namespace orv::editor

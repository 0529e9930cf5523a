#pragma once
// Runs one editor screen on the virtual screen with a session of its own, and compares
// configuration records byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/config_record.h"
#include "editor/editor_session.h"
#include "tui/virtual_screen.h"

namespace orv::editor {

struct FormBench {
  explicit FormBench(std::string_view script, const ConfigRecord& start = freshConfigRecord(false))
      : screen(script), desktop(screen), session(desktop) {
    session.config = start;
    session.startAddresses = start.addresses;
    session.statusWindow = desktop.openWindow({23, 0, 24, 79, tui::Border::None, 0x0F, 0x0F});
  }
  const tui::ScreenImage& snap(size_t index) const { return screen.snapshots().at(index); }

  tui::VirtualScreen screen;
  tui::Desktop desktop;
  EditorSession session;
};

// The first offset at which the encoded records differ, or "same".
inline std::string recordDifference(const ConfigRecord& actual, const ConfigRecord& expected) {
  auto a = encodeConfigRecord(actual), e = encodeConfigRecord(expected);
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != e[i]) {
      return "first difference at offset " + std::to_string(i) + ": " + std::to_string(a[i]) + " instead of " +
             std::to_string(e[i]);
    }
  }
  return "same";
}

// Keys that erase a text field from the cursor on.
inline std::string erase(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += "{Del}";
  return keys;
}

inline std::string repeat(std::string_view keys, int count) {
  std::string result;
  for (int i = 0; i < count; ++i) result += keys;
  return result;
}

template <size_t N>
void setText(std::array<char, N>& field, const std::string& text) {
  field.fill('\0');
  for (size_t i = 0; i < text.size() && i + 1 < N; ++i) field[i] = text[i];
}

}  // namespace orv::editor

#pragma once
#include <array>
#include <string>
#include <unordered_map>

#include "config/config_record.h"
#include "editor/attributes.h"
#include "tui/desktop.h"

namespace orv::editor {

inline constexpr const char* kProgramTitle = "ORVEX Setup  -  Version 1.21";

// Everything the editor's screens share while orvconf runs.
struct EditorSession {
  explicit EditorSession(tui::Desktop& desktop) : desktop(desktop) {}

  tui::Desktop& desktop;
  const AttributeSet* attrs = &colourAttributes();
  ConfigRecord config;
  std::string configDirectory;                     // empty or ending in '/'
  std::array<FidoAddress, 16> startAddresses{};    // the addresses as loaded
  bool addressesChanged = false;
  // Set when the editor itself set ConfigRecord.statsResetTime (ORVEX.AX missing at start-up, or
  // the area files read without it); otherwise the save keeps the value on disk, STAT's.
  bool statsResetTimeSet = false;
  tui::Window* statusWindow = nullptr;             // the two help lines at the bottom
  // The addresses the areas saved since the address table changed refer to, by area name in
  // upper case; index 0 is the origin, 1 to 16 the SEEN-BY addresses (see area_aka_numbers.h).
  std::unordered_map<std::string, std::array<FidoAddress, 17>> areaAkaAddresses;
};

}  // namespace orv::editor

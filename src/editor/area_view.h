#pragma once
// How the echo area manager shows one area: the labels and values in its window, shared by
// the manager, the area form and the pickers that redraw a part of it.
#include <string>
#include <vector>

#include "config/area_record.h"
#include "editor/editor_session.h"
#include "tui/desktop.h"

namespace orv::editor {

// Widths of the values, the same as those of the area form's fields.
namespace area_width {
constexpr int name = 40, comment = 60, originLine = 60, board = 3, days = 3, messages = 5, flag = 1, group = 1;
}  // namespace area_width

void drawAreaLabels(const EditorSession& session, tui::Window& window);
void drawArea(const EditorSession& session, tui::Window& window, const AreaRecord& record);
void drawOriginAddress(const EditorSession& session, tui::Window& window, const AreaRecord& record);
void drawSeenBys(const EditorSession& session, tui::Window& window, const AreaRecord& record);
void drawExports(const EditorSession& session, tui::Window& window, const AreaRecord& record);

// The address an area names with a 1-based number; zero when the number is 0 or out of range.
FidoAddress akaAddress(const ConfigRecord& config, std::uint8_t number);
// The used addresses of the system, "%u:%u/%u.%u" each.
std::vector<std::string> ownAddressTexts(const ConfigRecord& config);
// Items "%u:%u/%u.%u " laid out from the start of a line; an item that would make a line
// longer than `width` characters starts the next one.
std::vector<std::string> addressLines(const std::vector<FidoAddress>& addresses, std::size_t width);

}  // namespace orv::editor

#pragma once
// How the node export manager shows one node, shared by the manager and the node form.
#include <string>

#include "config/config_record.h"
#include "config/node_record.h"
#include "editor/editor_session.h"
#include "tui/desktop.h"

namespace orv::editor {

void drawNodeLabels(const EditorSession& session, tui::Window& window);
void drawNode(const EditorSession& session, tui::Window& window, const NodeRecord& node);
// The rows the pick lists of the node form change.
void drawNodeStatus(const EditorSession& session, tui::Window& window, const NodeRecord& node);
void drawNodeProgram(const EditorSession& session, tui::Window& window, const NodeRecord& node);
void drawNodeCapability(const EditorSession& session, tui::Window& window, const NodeRecord& node);
void drawNodeCapabilityHandling(const EditorSession& session, tui::Window& window, const NodeRecord& node);

std::string statusText(std::uint8_t status);        // "Normal", "Hold", "Crash"; others "Normal"
std::string programText(const ConfigRecord& config, std::uint8_t packer);  // or "No compression"

}  // namespace orv::editor

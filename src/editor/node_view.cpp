/*
 * Draws one node in the manager window: nine labels down column 1 and their values from column 16,
 * rows 1 to 9. Each value row is cleared before it is printed, so a shorter value leaves no trace
 * of the longer one. drawNode calls the four row helpers that the node form also calls after a
 * pick list changes a field.
 */
#include "editor/node_view.h"

#include "foundation/addresses.h"
#include "foundation/bytes.h"

namespace orv::editor {

namespace {

// The column the node form's fields use as well.
constexpr int kValueCol = 16;

void value(const EditorSession& session, tui::Window& window, int row, const std::string& text) {
  window.clearToEndOfLine(row, kValueCol);
  window.print(row, kValueCol, text, session.attrs->field);
}

std::string yesNo(const NodeRecord& node, std::uint8_t flag) { return (node.nodeFlags & flag) != 0 ? "Y" : "N"; }

}  // namespace

std::string statusText(std::uint8_t status) {
  if (status == nodeStatus::hold) return "Hold";
  if (status == nodeStatus::crash) return "Crash";
  return "Normal";
}

std::string programText(const ConfigRecord& config, std::uint8_t packer) {
  if (packer == noCompression) return "No compression";
  // A packer number beyond the configured table shows as an empty row.
  if (packer >= config.packers.size()) return "";
  return fieldText(config.packers[packer]);
}

void drawNodeLabels(const EditorSession& session, tui::Window& window) {
  const char* labels[] = {"Address", "Password", "Groups", "Direct", "Remote Maint",
                          "Status", "Program", "Capability", "CW Handling"};
  int row = 1;
  // Labels go on rows 1 to 9, in the order of the value rows.
  for (const char* label : labels) window.print(row++, 1, label, session.attrs->fieldLabel);
}

void drawNode(const EditorSession& session, tui::Window& window, const NodeRecord& node) {
  // A node without an address shows an empty row rather than a formatted zero address.
  value(session, window, 1, node.address.used() ? formatAddress(node.address) : "");
  // A password is a secret: only its length shows, as in the form while it is not edited.
  value(session, window, 2, std::string(fieldText(node.password).size(), '*'));
  value(session, window, 3, fieldText(node.groups));
  value(session, window, 4, yesNo(node, nodeFlag::direct));
  value(session, window, 5, yesNo(node, nodeFlag::remoteMaintenance));
  drawNodeStatus(session, window, node);
  drawNodeProgram(session, window, node);
  drawNodeCapability(session, window, node);
  drawNodeCapabilityHandling(session, window, node);
  bool autoAdded = (node.nodeFlags & nodeFlag::autoAdded) != 0;
  // The blanks are as long as the tag, so they erase it.
  window.print(10, 50, autoAdded ? "[Auto-Added]" : "            ", session.attrs->fieldLabel);
}

void drawNodeStatus(const EditorSession& session, tui::Window& window, const NodeRecord& node) {
  value(session, window, 6, statusText(node.status));
}

void drawNodeProgram(const EditorSession& session, tui::Window& window, const NodeRecord& node) {
  value(session, window, 7, programText(session.config, node.packer));
}

void drawNodeCapability(const EditorSession& session, tui::Window& window, const NodeRecord& node) {
  // Any value but 1 shows as "Stone Age".
  value(session, window, 8, node.capability == 1 ? "Type 2+" : "\"Stone Age\"");
}

void drawNodeCapabilityHandling(const EditorSession& session, tui::Window& window, const NodeRecord& node) {
  value(session, window, 9, (node.nodeFlags & nodeFlag::autoCapability) != 0 ? "Auto" : "Force");
}

}  // namespace orv::editor

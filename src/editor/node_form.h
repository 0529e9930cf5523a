#pragma once
// The node form of the node export manager (F1, and Ins for a new node).
#include "config/node_record.h"
#include "editor/editor_session.h"
#include "editor/node_list.h"
#include "tui/desktop.h"

namespace orv::editor {

// Edits `node` in the manager window. `self` is the node's place in the list (end() for a new
// node that is not in it yet); an address another node has is refused. Every edit counts as a
// change and clears the auto-added mark, also when it is discarded. The caller puts the node
// in its place in the list.
void editNode(EditorSession& session, tui::Window& window, NodeList& nodes, NodeList::Iterator self, NodeRecord& node);

// The address typed into the form, read on top of the node's own; a node without an address
// yet takes the zone and net of the system's primary address. Zone 0 when nothing usable was typed.
FidoAddress typedNodeAddress(const ConfigRecord& config, std::string text, const FidoAddress& own);

}  // namespace orv::editor

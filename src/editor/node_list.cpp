/*
 * Holds the editor's nodes in a std::list, so the iterator the manager keeps as its current node
 * stays valid when other entries are inserted or erased. Insertion keeps address order using only
 * operator<, removal never leaves the list empty, and findAddress looks for duplicates. loadNodes
 * and saveNodes move the records through readNodeFile and writeNodeFile and end with fatal error
 * 10 and the strerror text on failure.
 */
#include "editor/node_list.h"

#include "config/node_files.h"
#include "editor/fatal.h"

#include <cstring>

namespace orv::editor {

void NodeList::assign(const std::vector<NodeRecord>& records) {
  entries_.assign(records.begin(), records.end());
  // An empty file still leaves one placeholder, so begin() always names a node.
  if (entries_.empty()) entries_.emplace_back();
}

NodeList::Iterator NodeList::insertInAddressOrder(const NodeRecord& node) {
  if (entries_.empty()) return entries_.insert(entries_.end(), node);
  // A node equal to the first goes in front of it. For a list 1:1/1, 1:1/5, the node 1:1/3 misses
  // both shortcuts, and the loop stops at 1:1/5.
  if (!(entries_.front().address < node.address)) return entries_.insert(entries_.begin(), node);
  if (!(node.address < entries_.back().address)) return entries_.insert(entries_.end(), node);
  Iterator place = entries_.begin();
  while (place != entries_.end() && !(node.address < place->address)) ++place;
  return entries_.insert(place, node);
}

NodeList::Iterator NodeList::reposition(Iterator node) {
  // Copied first because erase invalidates `node`.
  NodeRecord moved = *node;
  entries_.erase(node);
  return insertInAddressOrder(moved);
}

NodeList::Iterator NodeList::remove(Iterator node) {
  // The last node is blanked in place rather than erased, which keeps the placeholder.
  if (entries_.size() == 1) {
    entries_.front() = NodeRecord{};
    return entries_.begin();
  }
  Iterator next = entries_.erase(node);
  // Erasing the final entry returns end(), so the step back lands on the new last node.
  if (next == entries_.end()) --next;
  return next;
}

NodeList::Iterator NodeList::findAddress(const FidoAddress& address, Iterator except) {
  for (Iterator it = entries_.begin(); it != entries_.end(); ++it) {
    if (it != except && it->address == address) return it;
  }
  return entries_.end();
}

void loadNodes(EditorSession& session, NodeList& nodes) {
  std::vector<NodeRecord> records;
  NodeFileResult result = readNodeFile(session.configDirectory, records);
  if (!result.ok()) editorFatalError(session.desktop, 10, std::strerror(result.errorNumber));
  nodes.assign(records);
  nodes.modified = false;
}

void saveNodes(EditorSession& session, const NodeList& nodes) {
  NodeFileResult result = writeNodeFile(session.configDirectory, nodes.records());
  if (!result.ok()) editorFatalError(session.desktop, 10, std::strerror(result.errorNumber));
}

}  // namespace orv::editor

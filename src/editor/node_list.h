#pragma once
// The nodes of ORVEX.ND while the editor works on them, shared by the node export manager and
// the node report. The list is never empty: without nodes it holds one all-zero placeholder.
// Nodes added or edited go in address order; nodes read from disk keep the file order.
#include <list>
#include <vector>

#include "config/node_record.h"
#include "editor/editor_session.h"

namespace orv::editor {

class NodeList {
 public:
  using Entries = std::list<NodeRecord>;
  using Iterator = Entries::iterator;

  NodeList() { entries_.emplace_back(); }
  void assign(const std::vector<NodeRecord>& records);

  Entries& entries() { return entries_; }
  const Entries& entries() const { return entries_; }
  Iterator begin() { return entries_.begin(); }
  Iterator end() { return entries_.end(); }

  // True when the list holds only the placeholder (zone 0).
  bool onlyPlaceholder() const { return entries_.size() == 1 && !entries_.front().address.used(); }
  // Not greater than the first: in front; not less than the last: at the end; otherwise in
  // front of the first greater node.
  Iterator insertInAddressOrder(const NodeRecord& node);
  Iterator reposition(Iterator node);
  // Unlinks the node; the next one (the one before when it was the last) is shown next.
  // Removing the only node leaves the placeholder.
  Iterator remove(Iterator node);
  // Another node (not `except`) with the address, or end().
  Iterator findAddress(const FidoAddress& address, Iterator except);

  std::vector<NodeRecord> records() const { return {entries_.begin(), entries_.end()}; }

  bool modified = false;

 private:
  Entries entries_;
};

// Reads ORVEX.ND into the list and clears `modified`; a file that cannot be read is fatal.
void loadNodes(EditorSession& session, NodeList& nodes);
// Writes ORVEX.ND from the list (removes it when the list holds no real node); fatal on failure.
void saveNodes(EditorSession& session, const NodeList& nodes);

}  // namespace orv::editor

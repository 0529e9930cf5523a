/*
 * Reads ORVEX.ND into memory with an index from net/node pairs to positions. It then serves a walk
 * through nodes_ by current_, and lookups that also move current_. loadNodeTable comes first; a
 * reload releases the old table before reading.
 */
#include "config/node_table.h"

#include <new>

#include "foundation/errors.h"
#include "platform/files.h"

namespace orv {
namespace {
const char* const nodesFileName = "ORVEX.ND";
}

int NodeTable::loadNodeTable(const std::string& directory) {
  // Cleared first, so a missing or unopenable file leaves an empty table rather than the previous
  // one.
  releaseNodeTable();
  std::string path = directory + nodesFileName;
  if (!isRegularFile(path)) return static_cast<int>(ErrorCode::nodesNotFound);
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) return static_cast<int>(ErrorCode::openFailed);
  try {
    std::vector<std::uint8_t> bytes(NodeRecord::size);
    // A trailing partial record ends the loop and is left out.
    while (file.readExact(bytes)) {
      nodes_.push_back(decodeNodeRecord(bytes));
      byNetNode_[netNodeKey(nodes_.back().address.net, nodes_.back().address.node)].push_back(nodes_.size() - 1);
    }
  } catch (const std::bad_alloc&) {
    return static_cast<int>(ErrorCode::noMemory);
  }
  current_ = 0;
  return 0;
}

const NodeRecord* NodeTable::currentNode() const { return nodes_.empty() ? nullptr : &nodes_[current_]; }

const NodeRecord* NodeTable::nextNode() {
  if (current_ + 1 >= nodes_.size()) return nullptr;
  ++current_;
  return &nodes_[current_];
}

const NodeRecord* NodeTable::lookupNode(std::uint16_t zone, std::uint16_t net, std::uint16_t node,
                                        std::uint16_t point) {
  // Reset before the search, so a miss leaves the first node current.
  current_ = 0;
  auto found = byNetNode_.find(netNodeKey(net, node));
  if (found == byNetNode_.end()) return nullptr;
  for (std::size_t position : found->second) {
    const FidoAddress& address = nodes_[position].address;
    // A zone or point of 0 in the request matches any. E.g. lookupNode(0, 250, 7, 0) returns the
    // first 250/7 entry in file order, whatever its zone or point, even a point entry.
    if ((zone == 0 || address.zone == zone) && (point == 0 || address.point == point)) {
      current_ = position;
      return &nodes_[position];
    }
  }
  return nullptr;
}

void NodeTable::releaseNodeTable() {
  nodes_.clear();
  byNetNode_.clear();
  current_ = 0;
}

void failOnNodeLoadResult(int result) {
  switch (result) {
    case 0:
    case 246: return;
    case 247: fatalError(ErrorCode::openFailed, nodesFileName);
    case 253: fatalError(ErrorCode::noMemory, "");
    default: fatalError(ErrorCode::unknown, "");
  }
}

}  // namespace orv

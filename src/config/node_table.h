#pragma once
// The nodes of ORVEX.ND in memory, in file order, for walking and for lookups by address.
// Loaded once, never written back.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "config/node_record.h"
#include "foundation/startup.h"

namespace orv {

class NodeTable {
 public:
  // Reads ORVEX.ND of the directory (empty or ending in '/'). Returns 0 (also for a file
  // without a whole record: an empty table), 246 when the file is missing, 247 when it cannot
  // be opened, 253 when memory runs out (the nodes read so far stay). The first node becomes
  // current.
  int loadNodeTable(const std::string& directory = configDirectory());

  // The node the walk stands on; nullptr when the table is empty.
  const NodeRecord* currentNode() const;
  // Moves to the next node and returns it; at the last node returns nullptr and stays.
  const NodeRecord* nextNode();
  // The first node in file order with this net and node, the same zone unless zone is 0 and
  // the same point unless point is 0; it becomes current. When none matches the first node
  // becomes current and the result is nullptr.
  const NodeRecord* lookupNode(std::uint16_t zone, std::uint16_t net, std::uint16_t node, std::uint16_t point);
  void releaseNodeTable();

  const std::vector<NodeRecord>& nodes() const { return nodes_; }

 private:
  static std::uint32_t netNodeKey(std::uint16_t net, std::uint16_t node) {
    return (static_cast<std::uint32_t>(net) << 16) | node;
  }

  std::vector<NodeRecord> nodes_;
  std::size_t current_ = 0;
  // The nodes of each net/node pair in file order, so lookups do not scan the whole file.
  std::unordered_map<std::uint32_t, std::vector<std::size_t>> byNetNode_;
};

// Turns a result of loadNodeTable into its fatal error: 247 with ORVEX.ND, 253, others 255.
// Returns for 0 and for 246 (no node file: the callers go on with an empty table).
void failOnNodeLoadResult(int result);

}  // namespace orv

#pragma once
// The configuration editor's reading and writing of ORVEX.ND: the whole node list at once.
#include <string>
#include <vector>

#include "config/node_record.h"
#include "platform/file_replacement.h"

namespace orv {

// errno of the failure, 0 on success. Every failure is fatal for the editor ("File I/O Error").
struct NodeFileResult {
  int errorNumber = 0;
  bool ok() const { return errorNumber == 0; }
  std::string message() const;
};

// Reads ORVEX.ND of configDir (empty or ending in '/') in file order; a zero-length file is
// removed first. The list is never empty: without nodes it holds one all-zero placeholder.
NodeFileResult readNodeFile(const std::string& configDir, std::vector<NodeRecord>& nodes);

// Writes the list in its order with blanks trimmed from password and groups, replacing the
// old file only when the new one is whole. A list without a real node (all zones 0) removes
// ORVEX.ND instead. With `pending`, the new file is left beside the old one, finished, for the
// caller to put in place together with other files.
NodeFileResult writeNodeFile(const std::string& configDir, const std::vector<NodeRecord>& nodes,
                             std::vector<FileReplacement>* pending = nullptr);

}  // namespace orv

#pragma once
// The busy flag of a node: the file nnnnnnnn.bsy (net and node in hexadecimal) in the outbound
// directory of the node's flow file. A mailer holds it while it talks to the node, reads the
// node's flow file and sends its bundles, and deletes the flow file when the session ends; a
// line added meanwhile would be lost with its bundle. So orvout holds the same flag while it
// adds to the node's bundle, flow file or attach, and leaves a packet for a later run when the
// flag is taken.
#include <optional>
#include <string>

#include "foundation/fido_address.h"

namespace orv {

class NodeBusyFlag {
 public:
  // Creates the flag exclusively; nothing when it exists already, in either case of its name.
  // Fatal 247 when it cannot be created for another reason (a missing directory, say).
  static std::optional<NodeBusyFlag> acquire(const std::string& directory, const FidoAddress& node);

  static std::string fileName(const FidoAddress& node);

  NodeBusyFlag(NodeBusyFlag&& other) noexcept;
  NodeBusyFlag& operator=(NodeBusyFlag&&) = delete;
  NodeBusyFlag(const NodeBusyFlag&) = delete;
  ~NodeBusyFlag();  // removes the flag

 private:
  explicit NodeBusyFlag(std::string path) : path_(std::move(path)) {}
  std::string path_;
};

}  // namespace orv

#include "packer/busy_flag.h"

#include <cerrno>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv {

std::string NodeBusyFlag::fileName(const FidoAddress& node) {
  return strprintf("%04x%04x.bsy", unsigned{node.net}, unsigned{node.node});
}

std::optional<NodeBusyFlag> NodeBusyFlag::acquire(const std::string& directory, const FidoAddress& node) {
  // The open finds an existing flag whatever the case of its name, and then fails with EEXIST.
  std::string path = joinPath(directory, fileName(node));
  File flag = File::open(path, File::Mode::CreateExclusive);
  if (!flag.isOpen()) {
    if (flag.errorNumber() == EEXIST) return std::nullopt;
    fatalError(ErrorCode::openFailed, path);
  }
  // Like the mailers, the flag names the process that holds it.
  flag.writeAll(strprintf("%ld\n", currentProcessId()));
  return NodeBusyFlag(flag.path());
}

NodeBusyFlag::NodeBusyFlag(NodeBusyFlag&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

NodeBusyFlag::~NodeBusyFlag() {
  if (!path_.empty()) removeFile(path_);
}

}  // namespace orv

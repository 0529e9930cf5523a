/*
 * Loads and saves the editor's node list in ORVEX.ND as whole files of 97-byte records.
 * readNodeFile decodes records until a short or failed read and always hands back at least one
 * entry. writeNodeFile encodes the list into a FileReplacement. It then commits it at once or,
 * with `pending`, finishes it and hands it to the caller to put in place.
 */
#include "config/node_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/text.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const nodesFileName = "ORVEX.ND";

template <std::size_t N>
void trimField(std::array<char, N>& field) {
  std::string text = fieldText(field);
  std::string clean = trimmed(text);
  // Rewritten only when trimming changed the text or the text fills all N bytes; otherwise the
  // field's bytes stay exactly as read.
  if (clean != text || text.size() == N) setFieldText(field, clean);
}

}  // namespace

std::string NodeFileResult::message() const {
  return ok() ? std::string() : std::string("File I/O Error: ") + std::strerror(errorNumber);
}

NodeFileResult readNodeFile(const std::string& configDir, std::vector<NodeRecord>& nodes) {
  NodeFileResult result;
  nodes.clear();
  std::string path = configDir + nodesFileName;
  // An unknown size counts as 1, so only a file known to be empty is removed.
  if (isRegularFile(path) && fileSize(path).value_or(1) == 0) removeFile(path);
  if (isRegularFile(path)) {
    File file = File::open(path, File::Mode::Read);
    if (!file.isOpen()) {
      result.errorNumber = file.errorNumber();
    } else {
      std::vector<std::uint8_t> bytes(NodeRecord::size);
      for (;;) {
        long got = file.read(bytes.data(), bytes.size());
        if (got < 0) {
          // A failed read that leaves errno at 0 still reports an error, as EIO.
          result.errorNumber = errno != 0 ? errno : EIO;
          break;
        }
        if (static_cast<std::size_t>(got) < NodeRecord::size) break;  // a broken last record is left out
        nodes.push_back(decodeNodeRecord(bytes));
      }
    }
  }
  // Added after a read error as well, with the error still returned.
  if (nodes.empty()) nodes.push_back(NodeRecord{});
  return result;
}

NodeFileResult writeNodeFile(const std::string& configDir, const std::vector<NodeRecord>& nodes,
                             std::vector<FileReplacement>* pending) {
  NodeFileResult result;
  std::string path = configDir + nodesFileName;
  if (std::none_of(nodes.begin(), nodes.end(), [](const NodeRecord& n) { return n.address.used(); })) {
    if (isRegularFile(path)) removeFile(path);
    return result;
  }
  FileReplacement file = FileReplacement::create(path);
  if (!file.isOpen()) {
    result.errorNumber = file.errorNumber();
    return result;
  }
  // Taken by value, so the trimming never reaches the caller's list.
  for (NodeRecord node : nodes) {
    trimField(node.password);
    trimField(node.groups);
    auto bytes = encodeNodeRecord(node);
    if (!file.write(bytes.data(), bytes.size())) {
      result.errorNumber = file.errorNumber();
      return result;
    }
  }
  if (pending != nullptr) {
    if (file.finish()) pending->push_back(std::move(file));
    else result.errorNumber = file.errorNumber();
    return result;
  }
  if (!file.commit()) result.errorNumber = file.errorNumber();
  return result;
}

}  // namespace orv

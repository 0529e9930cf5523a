#include "foundation/outbound_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>

#include "foundation/text.h"
#include "platform/files.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> canonical(const std::string& path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(resolvePath(path), error), error);
  if (error) return std::nullopt;
  return resolved;
}

bool isZoneDirectoryOf(const std::string& name, const std::string& outboundName) {
  if (name.size() != outboundName.size() + 4 || !equalsNoCase(name.substr(0, outboundName.size()), outboundName) ||
      name[outboundName.size()] != '.') {
    return false;
  }
  for (std::size_t i = outboundName.size() + 1; i < name.size(); ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return true;
}

// The first component of `path` below `directory`, or nothing when it does not lie below it.
std::optional<std::string> componentBelow(const fs::path& path, const fs::path& directory) {
  auto [dirEnd, pathAt] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
  if (dirEnd != directory.end() || pathAt == path.end()) return std::nullopt;
  return pathAt->string();
}

}  // namespace

bool liesInOutbound(const std::string& path, const std::string& outbound) {
  // A link as the file itself is refused whatever it points to: one that points nowhere yet
  // resolves to its own name, and an archiver would create its target wherever that is.
  std::error_code error;
  if (!path.empty() && fs::is_symlink(fs::symlink_status(resolvePath(path), error))) return false;
  std::optional<fs::path> file = canonical(path);
  std::optional<fs::path> box = canonical(outbound);
  if (!file || !box) return false;
  fs::path outboundDir = box->has_filename() ? *box : box->parent_path();
  if (componentBelow(*file, outboundDir)) return true;
  std::optional<std::string> top = componentBelow(*file, outboundDir.parent_path());
  // Zone directories have files in them, they are not the files themselves.
  return top && *file != outboundDir.parent_path() / *top && isZoneDirectoryOf(*top, outboundDir.filename().string());
}

}  // namespace orv

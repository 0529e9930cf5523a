/*
 * Holds one directory's names in a map from the upper-cased name to every stored spelling, so
 * lookups ignore ASCII case. The directory is read once in the constructor. Afterwards the map
 * changes only through renameNoReplace, so entries made or removed by others are not seen, while
 * files stats each match when it is called.
 */
#include "platform/directory_listing.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/fault_injection.h"

namespace orv {
namespace {

std::string folded(std::string name) {
  for (char& c : name) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return name;
}

}  // namespace

DirectoryListing::DirectoryListing(const std::string& directory)
    : directory_(directory.empty() ? std::string() : resolvePath(directory)) {
  DIR* handle = opendir(directory_.empty() ? "." : directory_.c_str());
  if (!handle) return;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") add(name);
  }
  closedir(handle);
}

void DirectoryListing::add(const std::string& name) { byFoldedName_[folded(name)].push_back(name); }

void DirectoryListing::remove(const std::string& name) {
  auto found = byFoldedName_.find(folded(name));
  if (found == byFoldedName_.end()) return;
  // Only the exact spelling goes; an emptied key is dropped, so find never meets an empty list.
  std::erase(found->second, name);
  if (found->second.empty()) byFoldedName_.erase(found);
}

std::optional<std::string> DirectoryListing::find(const std::string& name) const {
  auto found = byFoldedName_.find(folded(name));
  if (found == byFoldedName_.end()) return std::nullopt;
  const std::vector<std::string>& candidates = found->second;
  if (std::find(candidates.begin(), candidates.end(), name) != candidates.end()) return name;
  // Without an exact spelling, the first one added wins.
  return candidates.front();
}

std::vector<DirEntry> DirectoryListing::files(const std::string& pattern) const {
  std::vector<DirEntry> result;
  for (const auto& [key, names] : byFoldedName_) {
    for (const std::string& name : names) {
      if (!wildcardMatch(pattern, name)) continue;
      std::string full = joinPath(directory_, name);
      struct stat info {};
      if (stat(full.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      result.push_back({name, full, static_cast<std::uint64_t>(info.st_size), info.st_mtime});
    }
  }
  // The map has no order, so results are sorted by stored name byte by byte, upper case before
  // lower.
  std::sort(result.begin(), result.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return result;
}

bool DirectoryListing::renameNoReplace(const std::string& from, const std::string& to) {
  // A name held in any case refuses the rename before the kernel is asked.
  if (find(to)) return false;
  if (!renameEntryNoReplace(joinPath(directory_, from), joinPath(directory_, to))) return false;
  remove(from);
  add(to);
  return true;
}

}  // namespace orv

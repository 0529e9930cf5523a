#pragma once
// One directory read once: its names found whatever their case, its files matched by DOS
// wildcards, and renames inside it that never replace. Resolving many names from one listing
// costs one pass over the directory instead of one per name.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/files.h"

namespace orv {

class DirectoryListing {
 public:
  // Lists the directory, itself found whatever its case ("" is the current directory). A
  // missing or unreadable directory lists nothing.
  explicit DirectoryListing(const std::string& directory);

  // The directory as found on disk.
  const std::string& directory() const { return directory_; }
  // The stored name equal to `name` whatever its case; the exact name wins when several differ
  // only in case.
  std::optional<std::string> find(const std::string& name) const;
  // Regular files (symbolic links followed) matching the wildcard pattern, sorted by name.
  std::vector<DirEntry> files(const std::string& pattern) const;
  // Renames the entry `from` (a stored name) to `to`, which nothing may hold in any case; the
  // kernel refuses a name made meanwhile too. The listing follows the rename.
  bool renameNoReplace(const std::string& from, const std::string& to);

 private:
  void add(const std::string& name);
  void remove(const std::string& name);

  std::string directory_;
  // Upper-cased name -> the stored names that read so.
  std::unordered_map<std::string, std::vector<std::string>> byFoldedName_;
};

}  // namespace orv

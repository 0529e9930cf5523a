/*
 * Looks at files and directories without changing them. inspectDirectory lists a directory and
 * describes each matching entry by lstat, so a symbolic link is reported as a link and never
 * followed. userMayAccess turns the header's rights bits into an access(2) call, and findProgram
 * walks PATH the way a shell would. ReadOnlyMapping maps an open File read-only; a move leaves the
 * source empty, so only one destructor unmaps.
 */
#include "platform/inspection.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/environment.h"

namespace orv {

std::vector<InspectedEntry> inspectDirectory(const std::string& directory, const std::string& pattern) {
  // An empty directory lists the current directory, and joinPath then leaves each path as the bare
  // name.
  std::string actual = directory.empty() ? std::string() : resolvePath(directory);
  std::vector<InspectedEntry> entries;
  DIR* handle = opendir(actual.empty() ? "." : actual.c_str());
  if (!handle) return entries;
  while (dirent* found = readdir(handle)) {
    std::string name = found->d_name;
    if (name == "." || name == ".." || !wildcardMatch(pattern, name)) continue;
    InspectedEntry entry;
    entry.path = joinPath(actual, name);
    entry.name = std::move(name);
    struct stat info {};
    // When lstat fails, as for an entry removed since readdir, the entry is still listed, as
    // Kind::other with size and time 0.
    if (lstat(entry.path.c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode)) entry.kind = InspectedEntry::Kind::regular;
      else if (S_ISDIR(info.st_mode)) entry.kind = InspectedEntry::Kind::directory;
      else if (S_ISLNK(info.st_mode)) entry.kind = InspectedEntry::Kind::symbolicLink;
      // For a symbolic link this is the length of the link itself, not of its target.
      entry.size = static_cast<std::uint64_t>(info.st_size);
      entry.modified = info.st_mtime;
    }
    entries.push_back(std::move(entry));
  }
  closedir(handle);
  // Byte order, so upper case sorts before lower case: "B.MSG" comes before "a.msg".
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return entries;
}

bool userMayAccess(const std::string& path, unsigned rights) {
  int mode = 0;
  if (rights & accessRead) mode |= R_OK;
  if (rights & accessWrite) mode |= W_OK;
  if (rights & accessSearch) mode |= X_OK;
  // With no rights bits asked for, only existence is tested (F_OK).
  return access(resolvePath(path).c_str(), mode == 0 ? F_OK : mode) == 0;
}

bool isSymbolicLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

std::optional<std::string> findProgram(const std::string& program) {
  auto runnable = [](const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
  };
  if (program.empty()) return std::nullopt;
  // A name holding a '/' is tested as given and never searched for in PATH.
  if (program.find('/') != std::string::npos) return runnable(program) ? std::optional(program) : std::nullopt;
  std::string searchPath = getEnv("PATH").value_or("/usr/bin:/bin");
  std::size_t start = 0;
  for (;;) {
    std::size_t end = searchPath.find(':', start);
    std::string dir = searchPath.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty PATH element means the current directory: "/bin::" tries "/bin", then "." twice.
    std::string candidate = joinPath(dir.empty() ? "." : dir, program);
    if (runnable(candidate)) return candidate;
    if (end == std::string::npos) return std::nullopt;
    start = end + 1;
  }
}

std::optional<ReadOnlyMapping> ReadOnlyMapping::map(const File& file) {
  auto size = file.size();
  // A closed file or a failed size query gives nothing.
  if (!file.isOpen() || !size) return std::nullopt;
  // mmap cannot map zero bytes, so an empty file gets a null address and a size of 0, which the
  // destructor skips.
  if (*size == 0) return ReadOnlyMapping(nullptr, 0);
  void* address = mmap(nullptr, static_cast<std::size_t>(*size), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
  if (address == MAP_FAILED) return std::nullopt;
  return ReadOnlyMapping(static_cast<const std::uint8_t*>(address), static_cast<std::size_t>(*size));
}

ReadOnlyMapping::ReadOnlyMapping(ReadOnlyMapping&& other) noexcept : address_(other.address_), size_(other.size_) {
  other.address_ = nullptr;
  other.size_ = 0;
}

ReadOnlyMapping::~ReadOnlyMapping() {
  if (address_) munmap(const_cast<std::uint8_t*>(address_), size_);
}

}  // namespace orv

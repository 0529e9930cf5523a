#pragma once
// Looking at files without changing them or following what other users planted: the entries of
// a spool directory as they are (a symbolic link is reported as a link), access rights of this
// user and programs on PATH.
// orvtools CHECK is built on these.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace orv {

struct InspectedEntry {
  enum class Kind { regular, directory, symbolicLink, other };
  std::string name;  // as stored on disk
  std::string path;  // directory joined with the name
  Kind kind = Kind::other;
  std::uint64_t size = 0;
  std::time_t modified = 0;
};
// The entries of the directory matching the DOS wildcard pattern, sorted by name, each as it is
// itself (lstat): nothing is followed. Nothing when the directory cannot be listed.
std::vector<InspectedEntry> inspectDirectory(const std::string& directory, const std::string& pattern);

// What this user may do with the path (access(2) with the real user), a combination of:
inline constexpr unsigned accessRead = 1, accessWrite = 2, accessSearch = 4;
bool userMayAccess(const std::string& path, unsigned rights);

// True when the path itself is a symbolic link.
bool isSymbolicLink(const std::string& path);

// Where a program would be found: the name itself when it holds a '/', else the first PATH
// directory holding an executable regular file of that name. Nothing when there is none.
std::optional<std::string> findProgram(const std::string& program);

// A whole file mapped for reading, for a pass over a large file without copying it. The file must
// not shrink while it is mapped (a read past its new end would fault): map only files that every
// writer changes under a lock the caller holds shared for as long as the mapping lives.
class ReadOnlyMapping {
 public:
  // Nothing when the file cannot be mapped (an empty file maps to an empty span).
  static std::optional<ReadOnlyMapping> map(const File& file);
  ReadOnlyMapping(ReadOnlyMapping&& other) noexcept;
  ReadOnlyMapping& operator=(ReadOnlyMapping&&) = delete;
  ReadOnlyMapping(const ReadOnlyMapping&) = delete;
  ~ReadOnlyMapping();
  std::span<const std::uint8_t> bytes() const { return {address_, size_}; }

 private:
  ReadOnlyMapping(const std::uint8_t* address, std::size_t size) : address_(address), size_(size) {}
  const std::uint8_t* address_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace orv

#pragma once
// What every fuzz target shares: a check that stops the run as a crash (so libFuzzer keeps the
// input), inputs that carry several files at once, and snapshots of directories that prove a
// command changed nothing outside the files it owns.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orv::fuzz {

// Writes what failed to standard error and aborts: libFuzzer reports a deadly signal and saves
// the input; the replay of the corpus under ctest fails.
[[noreturn]] void checkFailed(const char* condition, const char* file, int line);

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::orv::fuzz::checkFailed(#condition, __FILE__, __LINE__))

using Bytes = std::vector<std::uint8_t>;

// An input that stands for several files: each part is a 32-bit little-endian length followed
// by that many bytes (a length past the end takes the rest); the length 0xFFFFFFFF marks a file
// that is absent. Parts missing at the end of the input are absent too.
std::vector<std::optional<Bytes>> splitParts(std::span<const std::uint8_t> input, std::size_t count);
Bytes joinParts(const std::vector<std::optional<Bytes>>& parts);

// Every regular file below a directory (relative path -> content), and the directories.
struct Snapshot {
  std::map<std::string, Bytes> files;
  std::vector<std::string> directories;
  bool operator==(const Snapshot&) const = default;
};
// Entries whose relative path begins with one of `skip` ("msgbase/", say) are left out.
Snapshot snapshot(const std::string& root, const std::vector<std::string>& skip = {});
// Writes to standard error what differs between two snapshots (for a failed check).
void describeDifference(const Snapshot& before, const Snapshot& after);

// Fails, naming what changed, when a directory is not as it was.
#define FUZZ_CHECK_UNCHANGED(before, after)                                  \
  do {                                                                      \
    const ::orv::fuzz::Snapshot& before_ = (before);                        \
    ::orv::fuzz::Snapshot after_ = (after);                                 \
    if (!(before_ == after_)) {                                             \
      ::orv::fuzz::describeDifference(before_, after_);                     \
      ::orv::fuzz::checkFailed(#before " unchanged", __FILE__, __LINE__);   \
    }                                                                       \
  } while (false)

Bytes fileBytes(const std::string& path);  // empty when missing
std::optional<Bytes> fileBytesIfThere(const std::string& path);
void writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes);

std::string_view asText(std::span<const std::uint8_t> bytes);

}  // namespace orv::fuzz

/*
 * This file implements what every fuzz target shares. checkFailed prints the failed condition and
 * aborts so the fuzzer keeps the input. splitParts and joinParts are inverses over the
 * length-prefixed part format, which lets one input carry several files, some of them absent.
 * snapshot records a directory tree with file contents, links and directories, so that two
 * snapshots compare with == and describeDifference names what changed. The file helpers read
 * missing files as empty and throw when a write fails.
 */
#include "support/fuzz_support.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv::fuzz {

// Standard error is flushed before abort, so the message is out before the process dies.
void checkFailed(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n  at %s:%d\n", condition, file, line);
  std::fflush(stderr);
  std::abort();
}

namespace {
constexpr std::uint32_t absentPart = 0xFFFFFFFF;
}

// Example with count 2: the input 03 00 00 00 'a' 'b' 'c' FF FF FF FF gives "abc" and an absent
// part. Fewer than four bytes left ends the loop, so the remaining parts stay absent, and bytes
// after the last part are ignored.
std::vector<std::optional<Bytes>> splitParts(std::span<const std::uint8_t> input, std::size_t count) {
  std::vector<std::optional<Bytes>> parts(count);
  std::size_t at = 0;
  for (std::size_t i = 0; i < count && at + 4 <= input.size(); ++i) {
    std::uint32_t length = static_cast<std::uint32_t>(input[at]) | static_cast<std::uint32_t>(input[at + 1]) << 8 |
                           static_cast<std::uint32_t>(input[at + 2]) << 16 |
                           static_cast<std::uint32_t>(input[at + 3]) << 24;
    at += 4;
    if (length == absentPart) continue;
    std::size_t taken = std::min<std::size_t>(length, input.size() - at);
    parts[i] = Bytes(input.begin() + static_cast<std::ptrdiff_t>(at),
                     input.begin() + static_cast<std::ptrdiff_t>(at + taken));
    at += taken;
  }
  return parts;
}

// This is the inverse of splitParts: a 3-byte part becomes 03 00 00 00 and its bytes, and an
// absent part becomes FF FF FF FF with nothing after it.
Bytes joinParts(const std::vector<std::optional<Bytes>>& parts) {
  Bytes out;
  for (const auto& part : parts) {
    std::uint32_t length = part ? static_cast<std::uint32_t>(part->size()) : absentPart;
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(length >> shift));
    if (part) out.insert(out.end(), part->begin(), part->end());
  }
  return out;
}

Snapshot snapshot(const std::string& root, const std::vector<std::string>& skip) {
  namespace fs = std::filesystem;
  Snapshot result;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // Lexically: a symbolic link is named by where it lies, not by what it points to.
    std::string relative = entry.path().lexically_relative(root).string();
    bool skipped = false;
    for (const std::string& prefix : skip) {
      // A prefix such as "msgbase/" drops everything below that directory and, through the second
      // test, the "msgbase" directory entry itself.
      if (relative.compare(0, prefix.size(), prefix) == 0 || relative + "/" == prefix) skipped = true;
    }
    if (skipped) continue;
    // The link is tested first and is not followed. It is stored as the key "name -> target" with
    // empty content, so a changed target shows as one entry gone and one new.
    if (entry.is_symlink()) {
      result.files[relative + " -> " + fs::read_symlink(entry.path()).string()] = {};
    } else if (entry.is_directory()) {
      result.directories.push_back(relative);
    } else {
      result.files[relative] = fileBytes(entry.path().string());
    }
  }
  // Directories are sorted, because iteration order is unspecified; the files map is ordered
  // already.
  std::sort(result.directories.begin(), result.directories.end());
  return result;
}

void describeDifference(const Snapshot& a, const Snapshot& b) {
  for (const auto& [name, bytes] : a.files)
    if (!b.files.count(name) || b.files.at(name) != bytes) std::fprintf(stderr, "  changed or gone: %s\n", name.c_str());
  for (const auto& [name, bytes] : b.files)
    if (!a.files.count(name)) std::fprintf(stderr, "  new: %s\n", name.c_str());
  // Directories are only reported as differing as a whole.
  if (a.directories != b.directories) std::fprintf(stderr, "  directories differ\n");
}

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives an empty range, so the result is empty.
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<Bytes> fileBytesIfThere(const std::string& path) {
  // symlink_status does not follow links, so a dangling link counts as present; fileBytes then
  // reads it as empty.
  if (!std::filesystem::exists(std::filesystem::symlink_status(path))) return std::nullopt;
  return fileBytes(path);
}

void writeFileBytes(const std::string& path, std::span<const std::uint8_t> bytes) {
  // The file is truncated. Failing to open it or to write it both leave the stream failed, and the
  // next check throws.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The view aliases bytes and is only valid while they live.
std::string_view asText(std::span<const std::uint8_t> bytes) {
  return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace orv::fuzz

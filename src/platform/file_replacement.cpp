/*
 * Writes a new version of a file into a temporary sibling named after the target and this process
 * id, and renames it over the target on commit. create resolves the target, follows a symbolic
 * link to the real file, sweeps temporaries left by dead writers and copies the old file's mode
 * and owner. write, finish and commit follow in that order, and each failure discards the
 * temporary so the target stays as it was. The temporary's name is the state discard works from:
 * once it is cleared, nothing is unlinked.
 */
#include "platform/file_replacement.h"

#include <cstdlib>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>


namespace orv {
namespace {

// For a target "dir/cfg" the prefix is ".cfg.new-", so process 1234 writes ".cfg.new-1234" in
// "dir".
std::string temporaryPrefix(const std::string& target) { return "." + fileNameOf(target) + ".new-"; }

// Removes the temporary files of replacements of `target` whose writer no longer runs (killed
// while it saved): they would stay for good otherwise. A writer still at work keeps its file.
void removeStaleTemporaries(const std::string& target) {
  std::string directory = directoryOf(target);
  std::string prefix = temporaryPrefix(target);
  DIR* handle = opendir(directory.empty() ? "." : directory.c_str());
  if (!handle) return;
  std::vector<std::string> stale;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0 || name.size() == prefix.size()) continue;
    std::string digits = name.substr(prefix.size());
    // At most nine digits, so the number always fits in pid_t.
    if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) continue;
    pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Only a process that kill reports as absent (ESRCH) counts as gone; EPERM means it runs under
    // another user, and this process's own name is left alone.
    if (pid <= 0 || pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(joinPath(directory, name));
  }
  closedir(handle);
  for (const std::string& path : stale) removeFile(path);
}

}  // namespace

FileReplacement::~FileReplacement() { discard(); }

// The moved-from object loses its temporary name and finished flag, so its destructor's discard
// removes nothing.
FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      error_(other.error_),
      finished_(std::exchange(other.finished_, false)) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
    error_ = other.error_;
    finished_ = std::exchange(other.finished_, false);
  }
  return *this;
}

FileReplacement FileReplacement::create(const std::string& path) {
  FileReplacement replacement;
  replacement.target_ = resolvePath(path);
  // A configuration file kept behind a symbolic link is replaced where the link points, so the
  // link stays and the real file is the one that changes.
  if (char* real = realpath(replacement.target_.c_str(), nullptr)) {
    struct stat link {};
    // Only when the path itself is a link does the target become the resolved real path; a plain
    // file keeps its name.
    if (lstat(replacement.target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) replacement.target_ = real;
    free(real);
  }
  removeStaleTemporaries(replacement.target_);
  std::string name = temporaryPrefix(replacement.target_) + std::to_string(getpid());
  replacement.temporary_ = joinPath(directoryOf(replacement.target_), name);
  replacement.file_ = createFreshFile(replacement.temporary_);
  if (!replacement.file_.isOpen()) {
    replacement.error_ = replacement.file_.errorNumber();
    replacement.temporary_.clear();
    return replacement;
  }
  // The new file keeps the sysop's modes, owner and group.
  if (!replacement.file_.adoptModeOf(replacement.target_)) {
    replacement.error_ = errno;
    // discard closes and unlinks the new file, so isOpen() is false for the caller.
    replacement.discard();
  }
  return replacement;
}

bool FileReplacement::write(const void* bytes, std::size_t size) {
  if (!file_.isOpen()) return false;
  errno = 0;
  if (file_.writeAll(bytes, size)) return true;
  // A write that fails without setting errno is reported as EIO.
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool FileReplacement::finish() {
  // A second finish, such as commit after the caller's own finish, returns true without touching
  // the closed file.
  if (finished_) return true;
  if (!file_.isOpen()) return false;
  errno = 0;
  bool written = file_.sync();
  // close runs even when sync failed, so the descriptor is always released; either failure
  // discards the temporary.
  if (!file_.close() || !written) {
    error_ = errno != 0 ? errno : EIO;
    discard();
    return false;
  }
  finished_ = true;
  return true;
}

bool FileReplacement::commit() {
  if (!finish()) return false;
  if (!renameReplacing(temporary_, target_)) {
    error_ = errno;
    discard();
    return false;
  }
  // The temporary now bears the target's name, so its name is cleared to keep the destructor's
  // discard from unlinking it.
  temporary_.clear();
  finished_ = false;
  return true;
}

// Closing an already closed file does nothing, so this is safe to call repeatedly.
void FileReplacement::discard() {
  file_.close();
  finished_ = false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace orv

#include "platform/file_replacement.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>


namespace orv {

FileReplacement::~FileReplacement() { discard(); }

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
    if (lstat(replacement.target_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) replacement.target_ = real;
    free(real);
  }
  std::string name = "." + fileNameOf(replacement.target_) + ".new-" + std::to_string(getpid());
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
    replacement.discard();
  }
  return replacement;
}

bool FileReplacement::write(const void* bytes, std::size_t size) {
  if (!file_.isOpen()) return false;
  errno = 0;
  if (file_.writeAll(bytes, size)) return true;
  error_ = errno != 0 ? errno : EIO;
  return false;
}

bool FileReplacement::finish() {
  if (finished_) return true;
  if (!file_.isOpen()) return false;
  errno = 0;
  bool written = file_.sync();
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
  temporary_.clear();
  finished_ = false;
  return true;
}

void FileReplacement::discard() {
  file_.close();
  finished_ = false;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace orv

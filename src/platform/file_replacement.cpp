#include "platform/file_replacement.h"

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/fault_injection.h"

namespace orv {

FileReplacement::~FileReplacement() { discard(); }

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : file_(std::move(other.file_)),
      target_(std::move(other.target_)),
      temporary_(std::exchange(other.temporary_, std::string())),
      error_(other.error_) {}

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this != &other) {
    discard();
    file_ = std::move(other.file_);
    target_ = std::move(other.target_);
    temporary_ = std::exchange(other.temporary_, std::string());
    error_ = other.error_;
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
  replacement.file_ = File::open(replacement.temporary_, File::Mode::Create);
  if (!replacement.file_.isOpen()) {
    replacement.error_ = replacement.file_.errorNumber();
    replacement.temporary_.clear();
    return replacement;
  }
  struct stat old {};
  if (stat(replacement.target_.c_str(), &old) == 0) {
    // Keep the sysop's owner (a run as root must not leave the BBS user a file it cannot write)
    // and modes; the owner first, as a change of owner clears the set-id bits.
    replacement.file_.takeOwnerOf(replacement.target_);
    fchmod(replacement.file_.descriptor(), old.st_mode & 07777);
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

bool FileReplacement::commit() {
  if (!file_.isOpen()) return false;
  errno = 0;
  bool written = file_.sync();
  if (!file_.close() || !written) {
    error_ = errno != 0 ? errno : EIO;
    discard();
    return false;
  }
  noteFileChange();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error_ = errno;
    discard();
    return false;
  }
  temporary_.clear();
  return true;
}

void FileReplacement::discard() {
  file_.close();
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}

}  // namespace orv

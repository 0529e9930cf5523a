/*
 * Wraps POSIX file calls for the rest of the program so that names are found regardless of letter
 * case and so that test faults can strike at each system call. resolvePath is the hub: most entry
 * points map their argument through it before stat, open, rename or unlink, and each change to the
 * file system first calls noteFileChange so a crash countdown can stop the process between
 * changes. File owns one descriptor, records the identity and writability of the file when opened,
 * and offers full reads and writes, byte-range locks on the open file description, and syncing;
 * replaceFileAtomically builds on FileReplacement.
 */
#include "platform/files.h"

#include "platform/directory_listing.h"
#include "platform/file_replacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <strings.h>

#include "platform/fault_injection.h"

namespace orv {
namespace {

bool sameNameNoCase(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// The entry of dir whose name equals name without regard to case; exact match preferred.
std::optional<std::string> findEntryNoCase(const std::string& dir, const std::string& name) {
  // An empty dir probes the bare name; "/" gives "/name" rather than "//name".
  std::string probe = dir.empty() ? name : (dir == "/" ? "/" + name : dir + "/" + name);
  struct stat info {};
  // lstat, so a dangling symbolic link with the exact name still counts as found.
  if (lstat(probe.c_str(), &info) == 0) return name;
  DIR* handle = opendir(dir.empty() ? "." : dir.c_str());
  if (!handle) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* entry = readdir(handle)) {
    // Without an exact match the first case-insensitive hit in readdir order wins, so with both
    // "a" and "A" present, which one a lookup of "x" style names returns depends on the
    // directory's order.
    if (sameNameNoCase(name, entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  closedir(handle);
  return found;
}

}  // namespace

std::string resolvePath(const std::string& path) {
  if (path.empty()) return path;
  // A path that exists as written is its own resolution: one lstat instead of one per component.
  struct stat exact {};
  // A path containing "//" always takes the component walk, which drops empty components: "a//b"
  // becomes "a/b".
  if (path.find("//") == std::string::npos && lstat(path.c_str(), &exact) == 0) return path;
  std::string resolved = path[0] == '/' ? "/" : "";
  bool missing = false;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string component = path.substr(start, end - start);
    start = end + 1;
    // Empty components come from a leading, doubled or trailing slash; the loop ends at the last
    // one.
    if (component.empty()) {
      if (end == path.size()) break;
      continue;
    }
    std::string base = resolved == "/" ? "/" : (resolved.empty() ? "" : resolved);
    std::string actual = component;
    // Once a component is missing, the rest are kept as given, and "." and ".." are never looked
    // up: for "Docs/x/Y" with "docs" present and no "x", the result is "docs/x/Y".
    if (!missing && component != "." && component != "..") {
      auto found = findEntryNoCase(base == "/" ? "/" : base, component);
      if (found) actual = *found; else missing = true;
    }
    if (resolved.empty()) resolved = actual;
    else if (resolved == "/") resolved += actual;
    else resolved += "/" + actual;
    if (end == path.size()) break;
  }
  // A trailing slash survives: "Docs/" resolves to "docs/".
  if (!path.empty() && path.back() == '/' && resolved.back() != '/') resolved += '/';
  return resolved;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  // "" and "x" give "x"; "/" and "x" give "/x"; "a" and "x" give "a/x".
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string directoryOf(const std::string& path) {
  // "a/b" gives "a", "/b" gives "/", and "b" gives "" (the current directory to callers).
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return stat(resolvePath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat info {};
  return stat(resolvePath(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Returns 0 when the directory opens and its first entry reads; otherwise the errno of whichever
// step failed.
int directoryListingError(const std::string& path) {
  if (path.empty()) return ENOENT;
  std::string resolved = resolvePath(path);
  if (fileFaultArmed(FileFault::openForReading, resolved)) return EACCES;
  DIR* handle = opendir(resolved.c_str());
  if (!handle) return errno;
  // readdir changes errno only on error, so it is reset first to tell the end of a listing from a
  // failure.
  errno = 0;
  readdir(handle);
  int error = errno;
  closedir(handle);
  return error;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
  struct stat info {};
  if (stat(resolvePath(path).c_str(), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool removeFile(const std::string& path) {
  // The change is counted even when the removal then fails.
  noteFileChange();
  if (faultStrikes(InjectedFault::removeFails)) {
    errno = EACCES;
    return false;
  }
  return unlink(resolvePath(path).c_str()) == 0;
}

namespace {

int renameNoReplaceCall(const char* source, const char* target) {
  if (faultStrikes(InjectedFault::noReplaceUnsupported)) {
    errno = EINVAL;
    return -1;
  }
  constexpr unsigned noReplace = 1;  // RENAME_NOREPLACE
  return static_cast<int>(syscall(SYS_renameat2, AT_FDCWD, source, AT_FDCWD, target, noReplace));
}

int linkCall(const char* source, const char* target) {
  if (faultStrikes(InjectedFault::hardLinksUnsupported)) {
    errno = EPERM;
    return -1;
  }
  return link(source, target);
}

bool renameFaultStrikes() {
  if (!faultStrikes(InjectedFault::renameFails)) return false;
  errno = EIO;
  return true;
}

}  // namespace

bool renameEntryNoReplace(const std::string& source, const std::string& target) {
  noteFileChange();
  if (renameFaultStrikes()) return false;
  if (renameNoReplaceCall(source.c_str(), target.c_str()) == 0) return true;
  // Any other error, including EEXIST, is final; only EINVAL and ENOSYS mean the no-replace flag
  // is unsupported there.
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A link fails on an existing target as the rename would, and cannot replace it.
  if (linkCall(source.c_str(), target.c_str()) == 0) return unlink(source.c_str()) == 0;
  if (errno == EEXIST) return false;
  // Without links the gap between the check and the rename cannot be closed; it is the
  // best such a file system allows.
  struct stat info {};
  // lstat, so a dangling link at the target still counts as existing.
  if (lstat(target.c_str(), &info) == 0) {
    errno = EEXIST;
    return false;
  }
  return std::rename(source.c_str(), target.c_str()) == 0;
}

bool renameNoReplace(const std::string& from, const std::string& to) {
  // A target that exists under another case resolves to that name, so the kernel refuses it
  // as it refuses an exact match; a missing target keeps the name the caller gave.
  return renameEntryNoReplace(resolvePath(from), resolvePath(to));
}

bool renameReplacing(const std::string& from, const std::string& to) {
  noteFileChange();
  if (renameFaultStrikes()) return false;
  // Unlike the no-replace variants, this overwrites an existing target.
  return std::rename(resolvePath(from).c_str(), resolvePath(to).c_str()) == 0;
}

bool syncDirectory(const std::string& directory) {
  // An armed sync fault strikes before the directory is opened.
  if (faultStrikes(InjectedFault::syncFails)) return false;
  int fd = ::open(directory.empty() ? "." : resolvePath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool synced = fsync(fd) == 0;
  ::close(fd);
  return synced;
}

namespace {
FileIdentity identityOf(const struct stat& info) {
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
          static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtim.tv_sec),
          info.st_mtim.tv_nsec};
}
}  // namespace

std::optional<FileIdentity> fileIdentity(const std::string& path) {
  struct stat info {};
  if (stat(resolvePath(path).c_str(), &info) != 0) return std::nullopt;
  return identityOf(info);
}

std::optional<FileIdentity> regularFileIdentity(const std::string& path) {
  struct stat info {};
  if (lstat(resolvePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return identityOf(info);
}

bool setModifiedTime(const std::string& path, std::time_t moment) {
  noteFileChange();
  struct timespec times[2] = {{moment, 0}, {moment, 0}};
  // Sets both access and modification time to moment, with zero nanoseconds.
  return utimensat(AT_FDCWD, resolvePath(path).c_str(), times, 0) == 0;
}

// The mode 0777 is narrowed by the process umask.
bool makeDirectory(const std::string& path) { return mkdir(resolvePath(path).c_str(), 0777) == 0; }

bool makeDirectoryLike(const std::string& path, const std::string& model) {
  std::string resolved = resolvePath(path);
  struct stat like {};
  if (stat(resolvePath(model).c_str(), &like) != 0) return false;
  noteFileChange();
  // An existing directory counts as success but keeps its own owner and mode.
  if (mkdir(resolved.c_str(), 0700) != 0) return errno == EEXIST && isDirectory(resolved);
  // Owner first: a change of owner may clear the set-group-id bit that the mode then restores.
  if (geteuid() == 0 && chown(resolved.c_str(), like.st_uid, like.st_gid) != 0) return false;
  // Masking with 07777 keeps permission, set-id and sticky bits and drops the file-type bits.
  return chmod(resolved.c_str(), like.st_mode & 07777) == 0;
}

namespace {
// When set, freeSpace returns this value for every directory.
std::optional<std::uint64_t> pinnedFreeSpace;
}  // namespace

void pinFreeSpace(std::optional<std::uint64_t> bytes) { pinnedFreeSpace = bytes; }

std::uint64_t freeSpace(const std::string& directory) {
  if (pinnedFreeSpace) return *pinnedFreeSpace;
  struct statvfs info {};
  // The directory as given first: the writer of packets asks before every message.
  if (statvfs(directory.empty() ? "." : directory.c_str(), &info) != 0 &&
      (directory.empty() || statvfs(resolvePath(directory).c_str(), &info) != 0))
    return 0;
  // f_bavail is the block count available to unprivileged users; failure of both statvfs calls
  // returns 0, the same as a full disk.
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

// '*' matches any run, '?' one character, and ASCII letters compare without case; on a mismatch
// the last '*' absorbs one more character and matching resumes after it, so "*.TXT" matches
// "a.txt".
bool wildcardMatch(const std::string& pattern, const std::string& name) {
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  // Only a to z are folded; other bytes must match exactly.
  auto fold = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // DOS lets "NAME.*" match a name without extension as well.
  if (p + 2 == pattern.size() && pattern[p] == '.' && pattern[p + 1] == '*') return true;
  return p == pattern.size();
}

std::vector<DirEntry> findFiles(const std::string& pathPattern) {
  return DirectoryListing(directoryOf(pathPattern)).files(fileNameOf(pathPattern));
}

std::vector<FoundFile> findFileNames(const std::string& pathPattern) {
  std::string dir = directoryOf(pathPattern);
  std::string pattern = fileNameOf(pathPattern);
  // Only the directory part is resolved; the name part is matched against entries by the pattern
  // itself.
  std::string actualDir = dir.empty() ? "" : resolvePath(dir);
  std::vector<std::string> names;
  DIR* handle = opendir(actualDir.empty() ? "." : actualDir.c_str());
  if (!handle) return {};
  while (dirent* entry = readdir(handle)) {
    if (!wildcardMatch(pattern, entry->d_name)) continue;
    // Only a directory is passed over; the rest is for openSpoolFile to take or refuse. The
    // kind comes with the entry; only where the file system leaves it unknown does it cost an
    // lstat.
    if (entry->d_type == DT_DIR) continue;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      // An entry whose lstat fails is skipped as well.
      if (lstat(joinPath(actualDir, entry->d_name).c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    }
    names.emplace_back(entry->d_name);
  }
  closedir(handle);
  // Sorted by byte value, so callers get the same order whatever readdir returns.
  std::sort(names.begin(), names.end());
  std::vector<FoundFile> result;
  result.reserve(names.size());
  for (std::string& name : names) {
    std::string path = joinPath(actualDir, name);
    result.push_back({std::move(name), std::move(path)});
  }
  return result;
}

File::~File() { close(); }

// The source's descriptor is set to -1 so its destructor closes nothing.
File::File(File&& other) noexcept
    : fd_(other.fd_), error_(other.error_), refusal_(other.refusal_), path_(std::move(other.path_)),
      identityWhenOpened_(other.identityWhenOpened_),
      writableWhenOpened_(other.writableWhenOpened_) {
  other.fd_ = -1;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    error_ = other.error_;
    refusal_ = other.refusal_;
    path_ = std::move(other.path_);
    identityWhenOpened_ = other.identityWhenOpened_;
    writableWhenOpened_ = other.writableWhenOpened_;
    other.fd_ = -1;
  }
  return *this;
}

File File::open(const std::string& path, Mode mode) { return openWithFlags(path, mode, 0); }

File File::openSpoolFile(const std::string& path, Mode mode) {
  // O_NONBLOCK: opening a FIFO would otherwise wait for a writer or reader that never comes.
  File file = openWithFlags(path, mode, O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (!file.isOpen()) {
    // O_NOFOLLOW makes open fail with ELOOP when the last component is a symbolic link.
    if (file.error_ == ELOOP) file.refusal_ = Refusal::symbolicLink;
    // A directory opened for writing, and a FIFO or socket without a peer.
    if (file.error_ == EISDIR || file.error_ == ENXIO) file.refusal_ = Refusal::notRegularFile;
    return file;
  }
  struct stat info {};
  if (fstat(file.fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    file.close();
    // A non-regular file is reported as EISDIR together with the notRegularFile refusal.
    file.error_ = EISDIR;
    file.refusal_ = Refusal::notRegularFile;
    return file;
  }
  // With the file known to be regular, blocking mode is restored for later reads and writes.
  fcntl(file.fd_, F_SETFL, fcntl(file.fd_, F_GETFL) & ~O_NONBLOCK);
  return file;
}

File File::openWithFlags(const std::string& path, Mode mode, int extraFlags) {
  File file;
  // O_CLOEXEC closes the descriptor in any program this process execs.
  int flags = O_CLOEXEC | extraFlags;
  switch (mode) {
    case Mode::Read: flags |= O_RDONLY; break;
    case Mode::ReadWrite: flags |= O_RDWR; break;
    case Mode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
    // O_EXCL with O_NOFOLLOW fails on any existing name, a symbolic link included.
    case Mode::CreateExclusive: flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW; break;
    case Mode::Rewrite: flags |= O_RDWR | O_TRUNC | O_NOFOLLOW; break;
    case Mode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
  }
  if (path.empty()) {
    file.error_ = ENOENT;
    return file;
  }
  // An existing file is tried under the name as given, which is what resolving finds first
  // anyway; a name that may create a file is resolved first, so it never adds a second case.
  bool readOnly = mode == Mode::Read;
  // Only Read and ReadWrite try the name as given; a path with "//" is always resolved first.
  bool asGiven = (readOnly || mode == Mode::ReadWrite) && path.find("//") == std::string::npos;
  auto openAs = [&](std::string name) {
    file.path_ = std::move(name);
    // Read checks the reading fault; every other mode checks the writing fault.
    if (fileFaultArmed(readOnly ? FileFault::openForReading : FileFault::openForWriting, file.path_)) {
      errno = EACCES;
      return;
    }
    do {
      file.fd_ = ::open(file.path_.c_str(), flags, 0666);
    } while (file.fd_ < 0 && errno == EINTR);
  };
  // Read and ReadWrite change nothing on opening; the other modes may create or truncate, and
  // count as one change even when the open is retried.
  if (!readOnly && mode != Mode::ReadWrite) noteFileChange();
  openAs(asGiven ? path : resolvePath(path));
  // A missing name as given is retried under its resolved case, unless resolving found nothing
  // different.
  if (file.fd_ < 0 && errno == ENOENT && asGiven) {
    std::string resolved = resolvePath(path);
    if (resolved != path) openAs(std::move(resolved));
  }
  if (file.fd_ < 0) {
    file.error_ = errno;
    return file;
  }
  struct stat info {};
  if (fstat(file.fd_, &info) == 0) {
    // open succeeds on a directory for reading, so directories are rejected here with EISDIR.
    if (S_ISDIR(info.st_mode)) {
      ::close(file.fd_);
      file.fd_ = -1;
      file.error_ = EISDIR;
      return file;
    }
    file.identityWhenOpened_ = identityOf(info);
    // True when any write bit is set, whoever it is for.
    file.writableWhenOpened_ = (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  }
  return file;
}

// Loops until size bytes or end of file and returns the count, which is short only at end of file;
// an error returns -1 even when some bytes were already read.
long File::read(void* buffer, std::size_t size) {
  if (fd_ < 0) return -1;
  std::size_t total = 0;
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (total < size) {
    ssize_t got = ::read(fd_, bytes + total, size - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return -1;
    }
    if (got == 0) break;
    total += static_cast<std::size_t>(got);
  }
  return static_cast<long>(total);
}

bool File::readExact(void* buffer, std::size_t size) {
  // False on an error or a file shorter than size.
  return read(buffer, size) == static_cast<long>(size);
}

bool File::writeAll(const void* buffer, std::size_t size) { return writeBytes(buffer, size, std::nullopt); }

bool File::writeAllAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  return writeBytes(bytes.data(), bytes.size(), offset);
}

bool File::writeBytes(const void* buffer, std::size_t size, std::optional<std::uint64_t> offset) {
  if (fd_ < 0) return false;
  // The fault is checked against path_, the name the file was opened under.
  if (fileFaultArmed(FileFault::write, path_)) {
    error_ = EIO;
    return false;
  }
  std::size_t total = 0;
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  while (total < size) {
    // Each chunk counts as a change, so a crash countdown can stop a write midway and leave
    // partial data.
    noteFileChange();
    // With 100 bytes of armed room, a write of 250 puts 100 bytes, then finds room 0 and fails
    // with ENOSPC.
    std::size_t room = roomForWrite(path_, size - total);
    if (room == 0) {
      error_ = ENOSPC;
      return false;
    }
    // pwrite at offset plus total leaves the file position unchanged.
    ssize_t put = offset ? ::pwrite(fd_, bytes + total, room, static_cast<off_t>(*offset + total))
                         : ::write(fd_, bytes + total, room);
    if (put < 0) {
      if (errno == EINTR) continue;
      error_ = errno;
      return false;
    }
    // A zero-byte write fails without setting error_.
    if (put == 0) return false;
    total += static_cast<std::size_t>(put);
  }
  return true;
}

bool File::seek(std::uint64_t offset) {
  // True only when lseek lands exactly on offset.
  return fd_ >= 0 && lseek(fd_, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::optional<std::uint64_t> File::position() const {
  if (fd_ < 0) return std::nullopt;
  off_t at = lseek(fd_, 0, SEEK_CUR);
  if (at < 0) return std::nullopt;
  return static_cast<std::uint64_t>(at);
}

std::optional<std::uint64_t> File::size() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

bool File::truncate(std::uint64_t size) {
  if (fd_ < 0) return false;
  noteFileChange();
  return ftruncate(fd_, static_cast<off_t>(size)) == 0;
}

bool File::reserve(std::uint64_t offset, std::uint64_t length) {
  if (fd_ < 0) return false;
  if (length == 0) return true;
  // FALLOC_FL_KEEP_SIZE reserves blocks without changing the file's size.
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset), static_cast<off_t>(length)) == 0) return true;
  error_ = errno;
  // A file system without fallocate counts as success, though error_ still records its errno.
  return errno == EOPNOTSUPP || errno == ENOSYS;
}

bool File::sync() {
  if (fd_ < 0) return false;
  if (faultStrikes(InjectedFault::syncFails)) {
    // Both error_ and errno are set, so callers that read errno, as FileReplacement::finish does,
    // see EIO.
    error_ = errno = EIO;
    return false;
  }
  if (fsync(fd_) == 0) return true;
  error_ = errno;
  return false;
}

std::optional<FileIdentity> File::identity() const {
  struct stat info {};
  if (fd_ < 0 || fstat(fd_, &info) != 0) return std::nullopt;
  return identityOf(info);
}

bool File::stillNamed(const std::string& path) const {
  struct stat info {};
  // path is stat-ed as passed, following links, and is not resolved here; only device and inode
  // are compared with the identity taken at open.
  return fd_ >= 0 && stat(path.c_str(), &info) == 0 && identityOf(info).sameInode(identityWhenOpened_);
}

bool File::adoptModeOf(const std::string& model) {
  struct stat old {};
  if (fd_ < 0) return false;
  if (stat(resolvePath(model).c_str(), &old) != 0) return true;
  // The owner first: changing it may clear the set-id bits that the mode then restores.
  if (geteuid() == 0 && fchown(fd_, old.st_uid, old.st_gid) != 0) return false;
  return fchmod(fd_, old.st_mode & 07777) == 0;
}

// The descriptor is forgotten even when close fails.
bool File::close() {
  if (fd_ < 0) return true;
  int result = ::close(fd_);
  fd_ = -1;
  return result == 0;
}

namespace {
bool setByteLock(int fd, std::uint64_t offset, std::uint64_t length, short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(offset);
  region.l_len = static_cast<off_t>(length);
  // Open-file-description locks do not block: two File objects in one process conflict with each
  // other, and a length of 0 reaches to the end of the file.
  return fcntl(fd, F_OFD_SETLK, &region) == 0;
}
}  // namespace

bool File::tryLockBytes(std::uint64_t offset, std::uint64_t length) {
  if (fd_ < 0) return false;
  if (setByteLock(fd_, offset, length, F_WRLCK)) return true;
  error_ = errno;  // EAGAIN or EACCES: held by someone else; errorNumber() tells the callers
  return false;
}

bool File::tryShareBytes(std::uint64_t offset, std::uint64_t length) {
  if (fd_ < 0) return false;
  if (setByteLock(fd_, offset, length, F_RDLCK)) return true;
  error_ = errno;
  return false;
}

bool File::unlockBytes(std::uint64_t offset, std::uint64_t length) {
  return fd_ >= 0 && setByteLock(fd_, offset, length, F_UNLCK);
}

bool File::tryLockWhole() {
  if (fd_ < 0) return false;
  // A whole-file flock lock, separate from the fcntl byte locks; LOCK_NB makes a held lock fail at
  // once.
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
  error_ = errno;
  return false;
}

bool File::lockedByOthers() {
  if (fd_ < 0) return false;
  struct flock region {};
  region.l_type = F_WRLCK;  // conflicts with every lock another holds, read or write
  region.l_whence = SEEK_SET;
  region.l_start = 0;
  region.l_len = 0;  // to the end of the file, however far it grows
  // Locks held through this same description never conflict and are not reported; a failing fcntl
  // reports no lock.
  if (fcntl(fd_, F_OFD_GETLK, &region) != 0) return false;
  // F_OFD_GETLK leaves l_type as F_UNLCK only when nothing would conflict.
  return region.l_type != F_UNLCK;
}

void File::takeOwnerOf(const std::string& path) {
  struct stat like {};
  // Only root can change the owner; for other users, or a missing model, nothing happens.
  if (fd_ < 0 || geteuid() != 0 || stat(resolvePath(path).c_str(), &like) != 0) return;
  if (fchown(fd_, like.st_uid, like.st_gid) != 0) error_ = errno;  // the file stays usable by root
}

File createFreshFile(const std::string& path) {
  std::string resolved = resolvePath(path);
  struct stat info {};
  // A file or link already at the name is removed first so the exclusive create can succeed; a
  // directory is left, and the open then fails.
  if (lstat(resolved.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) removeFile(resolved);
  return File::open(resolved, File::Mode::CreateExclusive);
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) return std::nullopt;
  return readWholeFile(file);
}

const char* refusalText(File::Refusal refusal) {
  switch (refusal) {
    case File::Refusal::none: return "";
    case File::Refusal::symbolicLink: return "is a symbolic link";
    case File::Refusal::notRegularFile: return "is not a regular file";
  }
  return "";
}

std::optional<std::vector<std::uint8_t>> readWholeFile(File& file) {
  std::vector<std::uint8_t> bytes;
  // Reads 64 KiB at a time on the stack until end of file.
  std::uint8_t chunk[65536];
  for (;;) {
    long got = file.read(chunk, sizeof chunk);
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return bytes;
}

ReplaceResult replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
  FileReplacement replacement = FileReplacement::create(path);
  if (!replacement.isOpen()) return ReplaceResult::CreateFailed;
  // A failed write and a failed commit both report WriteFailed; the replacement's destructor
  // removes the temporary.
  if (!replacement.write(bytes.data(), bytes.size()) || !replacement.commit()) return ReplaceResult::WriteFailed;
  return ReplaceResult::Ok;
}

// Splits at CR, LF or CR LF and keeps empty lines: "a\r\nb\n\nc" gives "a", "b", "" and "c"; a
// final line break adds no empty line.
std::vector<std::string> splitTextLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.emplace_back(bytes.substr(start, i - start));
    // Only CR followed by LF is one break; "\n\r" counts as two.
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

}  // namespace orv

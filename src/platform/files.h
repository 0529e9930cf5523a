#pragma once
// Files as the programs see them: names found whatever their case, DOS rename rules,
// wildcard search over regular files, free space, and an RAII file handle.
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Finds each existing component of the path whatever its case; components that do not
// exist are kept as given (so a new file gets the name the caller chose).
std::string resolvePath(const std::string& path);
// dir + name, inserting '/' unless dir is empty or already ends in one.
std::string joinPath(const std::string& dir, const std::string& name);
// The directory part of a path ("" when there is none) and the name part.
std::string directoryOf(const std::string& path);
std::string fileNameOf(const std::string& path);

bool isRegularFile(const std::string& path);
bool isDirectory(const std::string& path);
// 0 when the directory (found whatever its case; links followed) can be listed, else why not:
// ENOENT, ENOTDIR, EACCES ... An armed read-open fault on the directory counts as EACCES.
int directoryListingError(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);
bool removeFile(const std::string& path);
// A rename never replaces an existing file; false when the target exists or on failure.
// Where the file system has no such rename (NFS, SMB, FUSE answer EINVAL) a hard link and an
// unlink do it, and where links fail too, a check for the target and a plain rename.
bool renameNoReplace(const std::string& from, const std::string& to);
// renameNoReplace for paths taken exactly as given, without looking for names in another case.
bool renameEntryNoReplace(const std::string& from, const std::string& to);
// A rename that replaces the target in one step (for our own temporary files, never for
// renames that follow the DOS rule); false on failure.
bool renameReplacing(const std::string& from, const std::string& to);
// Makes the names created, renamed and removed in the directory durable.
bool syncDirectory(const std::string& directory);
bool makeDirectory(const std::string& path);
// Makes the directory with the permission bits of `model`, and its owner and group when run as
// root, as a mailer makes a directory beside its outbound. True when it exists already.
bool makeDirectoryLike(const std::string& path, const std::string& model);
// Bytes free for an unprivileged writer on the file system holding the directory.
std::uint64_t freeSpace(const std::string& directory);
// Makes freeSpace report a fixed figure, as a nearly full disk would (std::nullopt releases it).
void pinFreeSpace(std::optional<std::uint64_t> bytes);

// Case-insensitive DOS wildcard match of a name ('*' and '?').
bool wildcardMatch(const std::string& pattern, const std::string& name);

// What tells one file from another and from its own earlier state.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t size = 0;
  std::int64_t modifiedSeconds = 0;
  long modifiedNanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
  bool sameInode(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};
// The identity of the file the path names (a symbolic link is followed); nullopt when missing.
std::optional<FileIdentity> fileIdentity(const std::string& path);
// The identity of a regular file the path names itself, never through a symbolic link;
// nullopt when missing or anything but a regular file (a planted link, a directory).
std::optional<FileIdentity> regularFileIdentity(const std::string& path);
// Sets the file's modification time (and its access time) to the moment; false on failure.
bool setModifiedTime(const std::string& path, std::time_t moment);

struct DirEntry {
  std::string name;  // as stored on disk
  std::string path;  // directory joined with the name
  std::uint64_t size = 0;
  std::time_t modified = 0;
};
// Regular files matching "dir/PATTERN" (the pattern may be a plain name), sorted by name.
std::vector<DirEntry> findFiles(const std::string& pathPattern);

struct FoundFile {
  std::string name;  // as stored on disk
  std::string path;  // directory joined with the name
};
// The names of a spool directory's entries that match, sorted by name, for a caller that opens
// each with File::openSpoolFile: every kind but a directory is listed as it is (symbolic links
// and special files too, so that the open can refuse each one by name), and no stat is spent per
// file. Nothing when the directory cannot be listed.
std::vector<FoundFile> findFileNames(const std::string& pathPattern);

class File {
 public:
  enum class Mode {
    Read,             // existing file, read only
    ReadWrite,        // existing file, read and write
    Create,           // create or truncate, read and write
    CreateExclusive,  // create, failing when the name exists (a symbolic link included)
    Rewrite,          // existing file, truncated, read and write; never through a symbolic link
    Append,           // create when missing, every write at the end
  };

  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Opens the path (resolved case-insensitively); check isOpen(). errorNumber() tells why not.
  // An existing file named exactly as given costs no case lookup.
  static File open(const std::string& path, Mode mode);

  // Why openSpoolFile refused a file that is there.
  enum class Refusal {
    none,
    symbolicLink,    // the name is a symbolic link (which may point anywhere)
    notRegularFile,  // a directory, FIFO, socket or device
  };
  // Opens a file found in a spool or base directory, where other local users, the mailer and a
  // DOS emulator write (a listed *.MSG, *.OUT, *.PKT, bundle or flow file, a busy flag,
  // ECHOMAIL.BBS, a lock file): the last component is never followed through a symbolic link
  // (O_NOFOLLOW), and the file is kept only when the open descriptor is a regular file. The
  // check is made on the descriptor, never on the name first, so nothing can be swapped in
  // between; a FIFO cannot stall the open. refusal() tells why a file that is there was not
  // opened; the directories leading to it may be links (the sysop chose them).
  static File openSpoolFile(const std::string& path, Mode mode);
  Refusal refusal() const { return refusal_; }

  bool isOpen() const { return fd_ >= 0; }
  int errorNumber() const { return error_; }
  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }

  // Reads up to size bytes; returns the count (short at end of file) or -1 on error.
  long read(void* buffer, std::size_t size);
  // True when exactly size bytes were read.
  bool readExact(void* buffer, std::size_t size);
  bool readExact(std::span<std::uint8_t> buffer) { return readExact(buffer.data(), buffer.size()); }
  // True when every byte was written.
  bool writeAll(const void* buffer, std::size_t size);
  bool writeAll(std::span<const std::uint8_t> bytes) { return writeAll(bytes.data(), bytes.size()); }
  bool writeAll(const std::string& text) { return writeAll(text.data(), text.size()); }
  // Writes every byte at the offset, leaving the position where it was.
  bool writeAllAt(std::uint64_t offset, std::span<const std::uint8_t> bytes);
  bool seek(std::uint64_t offset);
  std::optional<std::uint64_t> position() const;
  std::optional<std::uint64_t> size() const;
  // What the file was when it was opened, without asking again: its size, and whether its mode
  // has any write permission bit. A read-only mark is kept in these bits; opening for writing
  // cannot show it to root, who may write any file.
  std::uint64_t sizeWhenOpened() const { return identityWhenOpened_.size; }
  bool writableWhenOpened() const { return writableWhenOpened_; }
  // The identity (and so the size and modification time) the file had when it was opened.
  const FileIdentity& identityWhenOpened() const { return identityWhenOpened_; }
  bool truncate(std::uint64_t size);
  // Allocates disk space for `length` bytes from `offset` without changing the file's size,
  // so that writing there later cannot fail for want of room. False (errorNumber() ENOSPC on
  // a full disk) when the space cannot be had; true where the file system cannot reserve.
  bool reserve(std::uint64_t offset, std::uint64_t length);
  bool sync();
  // The identity of the open file (which may no longer have its name).
  std::optional<FileIdentity> identity() const;
  // True when `path`, taken exactly as given (found in a listing), still names the file that
  // was opened: not deleted or renamed meanwhile.
  bool stillNamed(const std::string& path) const;
  // Gives the file the permission bits of `model`, and its owner and group when running as
  // root, so that a file that replaces another looks as it did. True when model is missing.
  bool adoptModeOf(const std::string& model);
  // Closes the file; false when the close reported an error. Further closes return true.
  bool close();

  // A one-byte lock (open-file-description lock), non-blocking: false when someone holds it
  // or locking failed; errorNumber() then tells which.
  bool tryLockByte(std::uint64_t offset) { return tryLockBytes(offset, 1); }
  bool unlockByte(std::uint64_t offset) { return unlockBytes(offset, 1); }
  // The same for `length` bytes from `offset`, taken together or not at all.
  bool tryLockBytes(std::uint64_t offset, std::uint64_t length);
  // The same bytes locked shared (for reading): other readers may hold them too, writers wait.
  bool tryShareBytes(std::uint64_t offset, std::uint64_t length);
  bool unlockBytes(std::uint64_t offset, std::uint64_t length);
  // An exclusive lock of the whole file (flock), non-blocking; a read-only file can take it too.
  // It lasts until the file is closed. errorNumber() tells why it failed (EWOULDBLOCK: held).
  bool tryLockWhole();
  // True when another open file description holds a byte-range lock (fcntl, of any kind) on
  // any part of the file: a program that locks what it writes is still at work on it.
  bool lockedByOthers();
  // When run as root, gives the file the owner and group of another file, so a file made beside
  // the sysop's files stays usable by the user the programs normally run as.
  void takeOwnerOf(const std::string& path);

 private:
  // Writes at the position, or at the offset without moving the position.
  bool writeBytes(const void* buffer, std::size_t size, std::optional<std::uint64_t> offset);

  static File openWithFlags(const std::string& path, Mode mode, int extraFlags);

  int fd_ = -1;
  int error_ = 0;
  Refusal refusal_ = Refusal::none;
  std::string path_;
  FileIdentity identityWhenOpened_;
  bool writableWhenOpened_ = false;
};

// Removes whatever a stale file of that name left (a symbolic link itself, not its target) and
// creates the file anew, exclusively: no other file is ever opened or followed through it.
File createFreshFile(const std::string& path);

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::string& path);
// What is left of an open file from its position on.
std::optional<std::vector<std::uint8_t>> readWholeFile(File& file);
// The words a log line uses for a refused spool file: "is a symbolic link", "is not a regular
// file" ("" for Refusal::none).
const char* refusalText(File::Refusal refusal);
// Writes a temporary file beside the target, checks every write, the sync and the close, and
// then renames it over the target, so a crash leaves either the old or the new file whole.
enum class ReplaceResult { Ok, CreateFailed, WriteFailed };
ReplaceResult replaceFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Lines of a text file's bytes, ended by CR LF, LF or CR (a last line without end counts too).
std::vector<std::string> splitTextLines(std::string_view bytes);

}  // namespace orv

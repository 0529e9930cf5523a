#pragma once
// Faults for tests that prove a command survives them, or that a real system makes only
// rarely or only for an unprivileged user (the tests run as root, which no mode bit stops).
// A crash point: after a number of changes to files (writes, truncations, creations, renames,
// removals) the process kills itself with SIGKILL, as a power cut or `kill -9` would. Failing
// calls: the next syncs, renames or removals fail, or the file system behaves like one without
// the no-replace rename or without hard links (NFS, SMB, FUSE). A failing file: opens of one file
// for reading or for writing, or writes to it, fail as on a file of another user, a read-only
// file, a full disk or a failing device; or the disk fills up half-way through a write to it.
// All off unless a test arms them.
#include <cstdint>
#include <string>

namespace orv {

// Arms the countdown: the `count`-th change from now is not made and the process dies
// instead. 0 disarms it.
void killAfterFileChanges(long count);

// Called by the file layer before each change.
void noteFileChange();

enum class InjectedFault {
  syncFails,               // fsync reports an I/O error
  renameFails,             // a rename reports an I/O error and changes nothing
  noReplaceUnsupported,    // renameat2 with RENAME_NOREPLACE reports EINVAL
  hardLinksUnsupported,    // link reports EPERM
  removeFails,             // removing a file reports EACCES and leaves it
};

// After `after` calls of the kind that succeed, the next `count` calls fail (a negative count:
// every call until disarmed with a count of 0).
void injectFault(InjectedFault fault, long count, long after = 0);

// Called by the file layer: true when this call is to fail.
bool faultStrikes(InjectedFault fault);

enum class FileFault {
  none,
  openForReading,  // opening the file for reading only fails (EACCES)
  openForWriting,  // opening the file for writing fails (EACCES)
  write,           // the file opens, but every write to it fails (EIO)
  diskFull,        // writes to the file take `bytes` bytes more in all, then fail (ENOSPC)
};
// Arms `fault` for the file at `path` (found whatever its case); FileFault::none disarms.
// `bytes` is the room left for FileFault::diskFull.
void injectFileFault(FileFault fault, const std::string& path = {}, std::uint64_t bytes = 0);
// Asked by the file layer: is this fault armed for the file at this resolved path?
bool fileFaultArmed(FileFault fault, const std::string& resolvedPath);
// Asked by the file layer before a write of `wanted` bytes to the file: how many of them fit
// (all when no full disk is armed for it); the room shrinks by that much.
std::uint64_t roomForWrite(const std::string& resolvedPath, std::uint64_t wanted);

}  // namespace orv

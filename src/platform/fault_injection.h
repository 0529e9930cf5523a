#pragma once
// Faults for tests that prove a command survives them. A crash point: after a number of
// changes to files (writes, truncations, creations, renames, removals) the process kills
// itself with SIGKILL, as a power cut or `kill -9` would. Failing calls: the next syncs or
// renames fail, or the file system behaves like one without the no-replace rename or without
// hard links (NFS, SMB, FUSE). All off unless a test arms them.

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
};

// After `after` calls of the kind that succeed, the next `count` calls fail (a negative count:
// every call until disarmed with a count of 0).
void injectFault(InjectedFault fault, long count, long after = 0);

// Called by the file layer: true when this call is to fail.
bool faultStrikes(InjectedFault fault);

}  // namespace orv

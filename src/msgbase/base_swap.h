#pragma once
// Whole files of the message base replaced together, safe against a crash at any point.
//
// How a swap survives a crash: a command that rewrites base files holds the base lock
// (BaseLock) from before it reads the base until its files are in place, and writes each new
// file from scratch under a work name beside the base ("MSGHDR.$$$" for "MSGHDR.BBS"); the base
// itself does not change meanwhile. commit() syncs every work file, then writes the marker
// "MSGSWAP.$$$" (through a temporary name, synced, so it appears whole). The marker names the
// command, each work file with its inode and size, the identity (device, inode, size,
// modification time) of the live file it replaces, the backup name of that file when it is to
// be kept, and the files to remove at the end. Only then are live files renamed to their backups
// and the work files renamed over the live ones, one by one, and finally the marker is removed.
// A crash before the marker leaves the old base whole, plus work files that the next run
// deletes. A crash after it leaves the marker: the next command, under the lock and before it
// reads the base (recoverBase), completes the renames, but only while every live file not yet
// replaced is still the file the marker describes and every work file is still the one it
// names; when either has changed (another program wrote to the old base in between, or the
// work files are damaged) it deletes the work files and the marker, keeps the live base and
// says so. A swap that replaces any base file replaces MSGINFO.BBS as well, whose byte 407 is
// the base lock: the new MSGINFO.BBS is locked before it goes live, and a lock taker that finds
// its locked file no longer live opens the base anew (lockLiveInfoFile), so writers that opened
// the base before the swap never write into the files it replaced.
#include <optional>
#include <string>
#include <vector>

#include "msgbase/base_lock.h"
#include "platform/files.h"

namespace orv {

inline constexpr const char* swapMarkerFileName = "MSGSWAP.$$$";
// Where overwrite-mode PACK keeps text that its rewrite would overtake; when a run is cut off
// it may hold the only copy, so recovery keeps it and reports it.
inline constexpr const char* overwriteSpillFileName = "MSGTXT.SPL";

class BaseSwap {
 public:
  // `command` names the swap in what the next run reports ("PACK", "KILL", "SORT").
  BaseSwap(BaseLock& lock, std::string command);
  // A swap that was not committed deletes its work files: the base stays as it was.
  ~BaseSwap();
  BaseSwap(const BaseSwap&) = delete;
  BaseSwap& operator=(const BaseSwap&) = delete;

  // Creates the work file for the base file `liveName` ("MSGHDR.BBS" ...): empty, exclusively
  // (a stale one is removed first; never through a symbolic link), with the permission bits of
  // the live file and, when running as root, its owner and group. Returns it open for reading
  // and writing; it may also be closed and opened again by workPath() with File::Mode::Rewrite.
  // Fatal (247, work name) when it cannot be created.
  File createWorkFile(const char* liveName);
  // The path of the work file of `liveName`.
  std::string workPath(const char* liveName) const;
  // The live file is kept under `backupName` instead of being deleted (an older file of that
  // name goes). Call after createWorkFile of the same file.
  void keepBackup(const char* liveName, const char* backupName);
  // A file removed once the new files are in place (for example backups no longer wanted).
  void removeWhenDone(const char* name);

  // Syncs the work files, writes the marker and swaps the files in; then syncs the directory
  // and removes the marker. A live file that changed after its work file was created is not
  // replaced: that is fatal (249 with its name). A failure before the marker is fatal (249
  // with the file name) and leaves the base as it was; a failure after it is fatal and leaves the marker, so the next
  // run completes the swap.
  void commit();

 private:
  struct Entry {
    std::string live;
    std::string backup;                   // empty: the live file is deleted
    std::optional<FileIdentity> oldLive;  // the live file when its work file was begun
  };
  BaseLock& lock_;
  std::string command_;
  std::vector<Entry> entries_;
  std::vector<std::string> removals_;
  bool committed_ = false;
};

struct BaseRecovery {
  enum class Outcome {
    none,            // the base holds no trace of an interrupted command
    finishedSwap,    // the files of an interrupted swap were put in place
    discardedWork,   // work files of a run stopped before its swap were deleted
    discardedStale,  // a swap whose base changed since (or whose work files did) was dropped
  };
  Outcome outcome = Outcome::none;
  std::string command;      // the command of the swap (finishedSwap, discardedStale)
  std::string changedFile;  // the file found changed (discardedStale)
  // Text that an interrupted overwrite-mode PACK set aside is still there; it is never deleted.
  bool overwriteSpillKept = false;
};

// The one call every command that touches the base makes at its start, holding the base lock
// and before it reads anything: completes or drops an interrupted swap (see above), deletes
// work files without a marker and looks for the text of an interrupted overwrite-mode PACK.
BaseRecovery recoverBase(BaseLock& lock);
// Tells the sysop (screen and log) what recoverBase found; call it once the log is open.
void reportBaseRecovery(const BaseRecovery& recovery);

// What recoverBase would act on, found without changing anything (orvtools CHECK reports it).
struct InterruptedRunTraces {
  bool marker = false;                 // the swap marker is there
  std::string markerCommand;           // the command it names ("" when it does not parse)
  std::vector<std::string> workFiles;  // work files of a swap, with or without a marker
  bool overwriteSpill = false;         // text an overwrite-mode PACK set aside
};
InterruptedRunTraces findInterruptedRunTraces();

}  // namespace orv

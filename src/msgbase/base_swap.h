#pragma once
// The journal through which every command rewrites files of the message base, safe against a
// crash at any point, and keeping every base file where it is.
//
// Board programs, editors and the tosser keep the base files open for hours and write through
// the descriptors they have, so a base file is never replaced: it keeps its device and inode,
// and new content is written into it in place. A command holds the base lock (BaseLock) from
// before it reads the base until its new content is in, and builds that content first under
// work names beside the base ("MSGHDR.$$$" for "MSGHDR.BBS", "MSGHDR.B$$" for a backup
// "MSGHDR.BAK"); the base itself does not change meanwhile. commit() then:
//   1. syncs the work files and checks that every live file is still what the work was built
//      from (another program that changed it makes the command stop, the base as it was);
//      disk space for a live file that grows is reserved now, so the writes cannot run out;
//   2. writes the marker "MSGSWAP.$$$" (through "MSGSWAP.TMP", synced, renamed, so it appears
//      whole): the command, each live file with its identity and its work file's, the backups
//      to put in place and the files to remove at the end, and the line END;
//   3. appends "WRITING" to the marker and syncs it, then writes each work file into its live
//      file (positioned writes of what differs, truncation to the new length, sync). USERS.BBS
//      and LASTREAD.BBS, which the board software writes without the lock, get only their
//      pointer fields written, record by record, so whatever else it wrote stays;
//   4. renames the backups into place, appends "DONE" and syncs it, removes the files to
//      remove, the work files and the marker.
// A crash before the marker leaves the old base whole, plus work files that the next run
// deletes. A crash after it leaves the marker, which the next command, under the lock and
// before it reads the base (recoverBase), acts on: without WRITING nothing live has changed,
// and the commit is done again unless a live file changed since (another program wrote to the
// old base after the crash), in which case the work is dropped and the old base kept; with
// WRITING the live files may be part old, part new, and writing the work files into them again
// (every step writes absolute content, so doing it twice is harmless) gives the whole new
// base; with DONE only the clean-up is left. The marker is outside data (the base directory is
// often writable by several programs): it may name only the base's own files by their fixed
// names, each once, or it is dropped as damaged and the base kept as it is; recovery never
// opens, renames or removes anything else, and never follows a symbolic link planted at a
// work name.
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
// The backups PACK /B keeps of the old header and text files.
inline constexpr const char* headerBackupFileName = "MSGHDR.BAK";
inline constexpr const char* textBackupFileName = "MSGTXT.BAK";

class BaseSwap {
 public:
  // `command` names the commit in what the next run reports ("PACK", "KILL", "SORT"); the
  // caller holds the base lock until the commit is done, and makes the journal before it
  // reads the base: the live files as they are now are what the work must be built from.
  BaseSwap(BaseLock& lock, std::string command);
  // Work not committed is deleted: the base stays as it was.
  ~BaseSwap();
  BaseSwap(const BaseSwap&) = delete;
  BaseSwap& operator=(const BaseSwap&) = delete;

  // Creates the work file for the base file `liveName` ("MSGHDR.BBS" ...): empty, exclusively
  // (a stale one is removed first; never through a symbolic link), with `reserveBytes` of disk
  // space set aside for it. Returns it open for reading and writing at offset 0; it may also be
  // opened again by workPath() with File::Mode::ReadWrite. Called again for the same file it
  // opens the work file already made (and its reserved space) again, empty. Fatal when it
  // cannot be created (247, work name), or when the space is not there (254): nothing of the
  // base has changed then.
  File createWorkFile(const char* liveName, std::uint64_t reserveBytes = 0);
  // The path of the work file of `liveName`.
  std::string workPath(const char* liveName) const;
  // A copy of the live file as it was is kept under `backupName` (headerBackupFileName or
  // textBackupFileName), replacing an older one. Call after createWorkFile of the same file.
  void keepBackup(const char* liveName, const char* backupName);
  // A file removed once the new content is in (backups no longer wanted, lists of new mail):
  // headerBackupFileName, textBackupFileName, ECHOMAIL.BBS or NETMAIL.BBS.
  void removeWhenDone(const char* name);
  // Reserves the marker's disk space now, for a command that changes live files before it
  // commits (overwrite-mode PACK), so that the commit cannot fail for want of room.
  void reserveMarker();

  // Writes the work into the live files as described above. A live file changed by another
  // program since its work file was begun stops the run with "<file> was changed by another
  // program while <command> ran; the base is as it was: run <command> again" (status 249). A
  // failure before the marker is fatal and leaves the base as it was; after it, fatal with the
  // marker left, so that the next run completes the commit.
  void commit();

 private:
  struct Entry {
    std::string live;
    std::string backup;                   // empty: no backup kept
    std::optional<FileIdentity> oldLive;  // the live file when the journal was made
  };
  Entry* entryOf(const std::string& liveName);
  std::string command_;
  std::vector<Entry> entries_;
  std::vector<std::pair<std::string, std::optional<FileIdentity>>> liveAtStart_;
  std::vector<std::string> removals_;
  bool committed_ = false;
};

struct BaseRecovery {
  enum class Outcome {
    none,            // the base holds no trace of an interrupted command
    finishedSwap,    // the new content of an interrupted commit was written in
    discardedWork,   // work files of a run stopped before its commit were deleted
    discardedStale,  // a commit whose base changed since (or whose work files did) was dropped
  };
  Outcome outcome = Outcome::none;
  std::string command;      // the command of the commit (finishedSwap, discardedStale)
  std::string changedFile;  // the file found changed (discardedStale)
  // Text that an interrupted overwrite-mode PACK set aside is still there; it is never deleted.
  bool overwriteSpillKept = false;
};

// The one call every command that touches the base makes at its start, holding the base lock
// and before it reads anything: completes or drops an interrupted commit (see above), deletes
// work files without a marker and looks for the text of an interrupted overwrite-mode PACK.
BaseRecovery recoverBase(BaseLock& lock);
// Tells the sysop (screen and log) what recoverBase found; call it once the log is open.
void reportBaseRecovery(const BaseRecovery& recovery);

// What recoverBase would act on, found without changing anything (orvtools CHECK reports it).
struct InterruptedRunTraces {
  bool marker = false;                 // the swap marker is there
  std::string markerCommand;           // the command it names ("" when it does not parse)
  bool liveFilesPartlyWritten = false;  // the commit was writing into the live files
  std::vector<std::string> workFiles;  // work files of a swap, with or without a marker
  bool overwriteSpill = false;         // text an overwrite-mode PACK set aside
};
InterruptedRunTraces findInterruptedRunTraces();

}  // namespace orv

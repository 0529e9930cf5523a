#pragma once
// Taking a *.MSG of the net mail directory for one program only. IMPORT and orvout both read
// messages there and then delete them or mark them Sent; two runs at once (two IMPORTs, two
// orvouts, or one of each) must never take the same message twice, and a message another
// program is still writing must not be taken cut short.
//
// The protocol: open the file, make sure no other program holds an fcntl lock on any part of
// it, take an exclusive flock on it (held until the file is closed, which is after the message
// was deleted or marked), then check that the name still leads to the file that is open: a run
// that took the message before us has deleted it by the time it lets go. Only then is the file
// read. A file whose text has no closing NUL and that changed within the last minute is taken
// to be still in the writer's hands and left for a later run; an old one is taken as it is.
// A lock dies with its process, so a killed run leaves nothing to clear.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace orv {

enum class ClaimOutcome {
  claimed,       // the file is ours: open, locked and read
  gone,          // deleted or renamed meanwhile: someone else took it
  refused,       // a symbolic link or no regular file: never followed nor read (logged)
  cannotOpen,    // the open failed for another reason (file.errorNumber() tells)
  lockedByOther, // another program holds a lock on it (logged)
  beingWritten,  // its text is not finished yet (logged)
};

struct NetmailClaim {
  ClaimOutcome outcome = ClaimOutcome::cannotOpen;
  File file;                        // open and locked while claimed; released by closing it
  std::vector<std::uint8_t> bytes;  // the whole file, when claimed
};

// Claims the file at `path` (its directory name `name` is used in the log lines), opened in
// `mode` (Read or ReadWrite) as a spool file (spool_files.h).
NetmailClaim claimNetmail(const std::string& path, const std::string& name, File::Mode mode);

// How long a message without its closing NUL counts as still being written.
constexpr std::int64_t unfinishedMessageSeconds = 60;

}  // namespace orv

/*
 * Claims a stored net mail message in a fixed order: open it, refuse it if another program holds a
 * lock on it, take our own lock, confirm the name still leads to the opened file, and only then
 * read it whole. Every early exit closes the file and sets an outcome telling why. A lock held by
 * another program and a text still being written are logged and left for a later run.
 */
#include "foundation/netmail_claim.h"

#include <algorithm>
#include <cerrno>

#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/spool_files.h"
#include "platform/clock.h"

namespace orv {
namespace {

// Finished means a NUL byte somewhere after the 190-byte header, so a file no longer than the
// header never counts as finished.
bool textIsFinished(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() > StoredMessageHeader::size &&
         std::find(bytes.begin() + StoredMessageHeader::size, bytes.end(), 0) != bytes.end();
}

}  // namespace

NetmailClaim claimNetmail(const std::string& path, const std::string& name, File::Mode mode) {
  NetmailClaim claim;
  claim.file = openSpoolFileOrLog(path, mode);
  if (!claim.file.isOpen()) {
    if (claim.file.refusal() != File::Refusal::none)
      claim.outcome = ClaimOutcome::refused;
    else
      claim.outcome = claim.file.errorNumber() == ENOENT ? ClaimOutcome::gone : ClaimOutcome::cannotOpen;
    return claim;
  }
  // Others' locks are looked for before ours is taken: where flock is emulated with fcntl locks
  // (NFS), our own would look like theirs.
  if (claim.file.lockedByOthers() || !claim.file.tryLockWhole()) {
    claim.file.close();
    claim.outcome = ClaimOutcome::lockedByOther;
    logMessage(logNormal, "%s is locked by another program, left for a later run", name.c_str());
    return claim;
  }
  const FileIdentity& opened = claim.file.identityWhenOpened();
  if (!claim.file.stillNamed(path)) {
    claim.file.close();
    claim.outcome = ClaimOutcome::gone;
    return claim;
  }
  // Sized from the size seen at open time; a shorter read trims the buffer just below.
  claim.bytes.resize(opened.size);
  long got = claim.file.read(claim.bytes.data(), claim.bytes.size());
  if (got < 0) {
    claim.file.close();
    claim.outcome = ClaimOutcome::cannotOpen;
    return claim;
  }
  claim.bytes.resize(static_cast<std::size_t>(got));
  // An unfinished text still counts as claimed once its last change is at least a minute old.
  if (!textIsFinished(claim.bytes) && opened.modifiedSeconds > currentTime() - unfinishedMessageSeconds) {
    claim.file.close();
    claim.bytes.clear();
    claim.outcome = ClaimOutcome::beingWritten;
    logMessage(logNormal, "%s is still being written, left for a later run", name.c_str());
    return claim;
  }
  claim.outcome = ClaimOutcome::claimed;
  return claim;
}

}  // namespace orv

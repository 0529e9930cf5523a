#include "packer/run_lock.h"

#include <cerrno>

#include "foundation/errors.h"
#include "foundation/log.h"
#include "platform/clock.h"

namespace orv {
namespace {

// The lock file is opened as a spool file (never through a link, only a regular file): the
// outbound is shared with the mailer and other users. Truncating it does no harm, it never
// holds anything.
File openLockFile(const std::string& path, const std::string& outboundDir) {
  File file = File::open(path, File::Mode::CreateExclusive);
  if (file.isOpen()) {
    file.takeOwnerOf(outboundDir);
    return file;
  }
  if (file.errorNumber() != EEXIST) fatalError(ErrorCode::openFailed, path);
  file = File::openSpoolFile(path, File::Mode::Rewrite);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, path);
  return file;
}

}  // namespace

OutboundRunLock OutboundRunLock::acquire(const std::string& outboundDir, double waitSeconds) {
  std::string path = joinPath(outboundDir, runLockFileName);
  File file = openLockFile(path, outboundDir);
  double started = monotonicSeconds();
  bool said = false;
  while (!file.tryLockWhole()) {
    int error = file.errorNumber();
    if (error != EWOULDBLOCK && error != EINTR) fatalError(ErrorCode::lockFailed, path);
    if (!said) {
      logMessage(logNormal, "Another orvout run is using %s, waiting for it", outboundDir.c_str());
      said = true;
    }
    if (monotonicSeconds() - started >= waitSeconds) {
      logMessage(logError, "Another orvout run still holds %s after %.0f seconds; nothing done",
                 path.c_str(), waitSeconds);
      fatalError(ErrorCode::lockFailed, path);
    }
    sleepMilliseconds(50);
  }
  return OutboundRunLock(std::move(file));
}

}  // namespace orv

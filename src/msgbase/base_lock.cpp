#include "msgbase/base_lock.h"

#include <cerrno>

#include "foundation/configured_directories.h"
#include "foundation/errors.h"
#include "msgbase/records.h"

namespace orv {

BaseLock::BaseLock(const LockClock& clock) {
  requireDirectory(ConfiguredDirectory::messageBase);
  std::string path = messageBaseFile(infoFileName);
  File info = File::open(path, File::Mode::ReadWrite);
  if (!info.isOpen() && info.errorNumber() == ENOENT) {
    if (!messageBaseHasHeaders()) return;
    info = File::open(path, File::Mode::Append);
  }
  if (!info.isOpen()) fatalError(ErrorCode::openFailed, infoFileName);
  if (lockLiveInfoFile(info, clock) == LockOutcome::failed) fatalError(ErrorCode::lockFailed, infoFileName);
  held_.push_back(std::move(info));
}

BaseLock::~BaseLock() { release(); }

void BaseLock::holdAlso(File newInfo) {
  // Nobody else knows the file yet, so the lock is had at once or not at all.
  if (!newInfo.isOpen() || !newInfo.tryLockByte(MessageBaseInfo::lockOffset)) {
    int error = newInfo.errorNumber();
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP) fatalError(ErrorCode::lockFailed, infoFileName);
  }
  held_.push_back(std::move(newInfo));
}

void BaseLock::release() {
  for (File& file : held_) file.unlockByte(MessageBaseInfo::lockOffset);
  held_.clear();
}

}  // namespace orv

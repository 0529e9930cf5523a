/*
 * Holds the message-base lock in one File: the constructor opens MSGINFO.BBS and locks it, and
 * release or the destructor unlocks and closes it.
 */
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
  // Only a missing MSGINFO.BBS in a base that has headers is created, by opening it for append.
  // Without headers the constructor returns holding nothing, and release then finds no open file
  // to unlock.
  if (!info.isOpen() && info.errorNumber() == ENOENT) {
    if (!messageBaseHasHeaders()) return;
    info = File::open(path, File::Mode::Append);
  }
  if (!info.isOpen()) fatalError(ErrorCode::openFailed, infoFileName);
  if (!lockBaseInfoFile(info, clock)) fatalError(ErrorCode::lockFailed, infoFileName);
  held_ = std::move(info);
}

BaseLock::~BaseLock() { release(); }

void BaseLock::release() {
  if (held_.isOpen()) unlockBaseInfoFile(held_);
  held_.close();
}

}  // namespace orv

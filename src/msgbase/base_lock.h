#pragma once
// The base lock held for a whole command: every command that rewrites files of the base takes
// it before it reads the base and keeps it until its new files are in place, so that programs
// appending through the lock (the board software, the mail processor, POST, IMPORT) and other
// runs of these commands wait for it.
#include "msgbase/message_base.h"
#include "platform/files.h"

namespace orv {

class BaseLock {
 public:
  // Takes the base lock of MSGINFO.BBS (see lockBaseInfoFile), retrying for 15 seconds, or ends
  // the run with 242 and "MSGINFO.BBS". A base with headers but no MSGINFO.BBS gets an empty
  // one to lock; a directory without either holds no base and nothing is locked.
  explicit BaseLock(const LockClock& clock = steadySeconds);
  ~BaseLock();
  BaseLock(const BaseLock&) = delete;
  BaseLock& operator=(const BaseLock&) = delete;

  // Lets go of the lock before the end of the scope.
  void release();

 private:
  File held_;
};

}  // namespace orv

#pragma once
// The base lock held for a whole command: every command that rewrites files of the base takes
// it before it reads the base and keeps it until its new files are in place, so that programs
// appending through the lock (the board software, the mail processor, POST, IMPORT) and other
// runs of these commands wait for it.
#include <vector>

#include "msgbase/message_base.h"
#include "platform/files.h"

namespace orv {

class BaseLock {
 public:
  // Takes the lock byte of MSGINFO.BBS (see lockLiveInfoFile), retrying for 15 seconds, or ends
  // the run with 242 and "MSGINFO.BBS". A base with headers but no MSGINFO.BBS gets an empty
  // one to lock; a directory without either holds no base and nothing is locked.
  explicit BaseLock(const LockClock& clock = steadySeconds);
  ~BaseLock();
  BaseLock(const BaseLock&) = delete;
  BaseLock& operator=(const BaseLock&) = delete;

  // Locks a new MSGINFO.BBS before a swap renames it into place, so that whoever waits for the
  // lock and then finds the new file live waits on for it. Fatal (242) when that fails.
  void holdAlso(File newInfo);

  // Lets go of the lock before the end of the scope.
  void release();

 private:
  std::vector<File> held_;
};

}  // namespace orv

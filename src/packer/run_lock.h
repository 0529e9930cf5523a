#pragma once
// One orvout run at a time per outbound directory. Two runs at once (cron and a hand run, or
// two cron entries) would append to the same *.OUT, bundle a packet the other still writes and
// pack the same messages; so a run holds an exclusive flock on the file orvout.lck in the
// outbound for its whole length, from before the scan to after the bundling phase. A second
// run waits for it, up to runLockWaitSeconds, and then ends with status 242 ("Error locking
// this file ->" and the lock file) after a line that says which run it waited for.
// The lock belongs to the open file, so it ends with the run however the run ends (a kill
// included): the file itself stays and never needs clearing. It is never deleted, as a run
// waiting on a deleted file would lock a name nobody else sees.
#include <string>

#include "platform/files.h"

namespace orv {

constexpr const char* runLockFileName = "orvout.lck";
constexpr double runLockWaitSeconds = 600;

class OutboundRunLock {
 public:
  // Takes the lock of the outbound directory, waiting as above. Fatal 247 when the lock file
  // cannot be opened or created, 242 when the wait runs out.
  static OutboundRunLock acquire(const std::string& outboundDir, double waitSeconds = runLockWaitSeconds);

 private:
  explicit OutboundRunLock(File file) : file_(std::move(file)) {}
  File file_;
};

}  // namespace orv

#include "platform/fault_injection.h"

#include <signal.h>

namespace orv {
namespace {
long changesLeft = 0;
long faultsLeft[4] = {};
}  // namespace

void killAfterFileChanges(long count) { changesLeft = count; }

void noteFileChange() {
  if (changesLeft > 0 && --changesLeft == 0) raise(SIGKILL);
}

void injectFault(InjectedFault fault, long count) { faultsLeft[static_cast<int>(fault)] = count; }

bool faultStrikes(InjectedFault fault) {
  long& left = faultsLeft[static_cast<int>(fault)];
  if (left == 0) return false;
  if (left > 0) --left;
  return true;
}

}  // namespace orv

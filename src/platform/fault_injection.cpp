#include "platform/fault_injection.h"

#include <signal.h>

namespace orv {
namespace {
long changesLeft = 0;
}  // namespace

void killAfterFileChanges(long count) { changesLeft = count; }

void noteFileChange() {
  if (changesLeft > 0 && --changesLeft == 0) raise(SIGKILL);
}

}  // namespace orv

#include "platform/fault_injection.h"

#include <signal.h>

#include "platform/files.h"

namespace orv {
namespace {
long changesLeft = 0;
struct Armed {
  long passes = 0;
  long failures = 0;
};
Armed armed[4] = {};
FileFault armedFault = FileFault::none;
std::string faultyPath;
}  // namespace

void killAfterFileChanges(long count) { changesLeft = count; }

void noteFileChange() {
  if (changesLeft > 0 && --changesLeft == 0) raise(SIGKILL);
}

void injectFault(InjectedFault fault, long count, long after) { armed[static_cast<int>(fault)] = {after, count}; }

bool faultStrikes(InjectedFault fault) {
  Armed& state = armed[static_cast<int>(fault)];
  if (state.failures == 0) return false;
  if (state.passes > 0) {
    --state.passes;
    return false;
  }
  if (state.failures > 0) --state.failures;
  return true;
}

void injectFileFault(FileFault fault, const std::string& path) {
  armedFault = fault;
  faultyPath = fault == FileFault::none ? std::string() : resolvePath(path);
}

bool fileFaultArmed(FileFault fault, const std::string& resolvedPath) {
  return armedFault != FileFault::none && armedFault == fault && resolvedPath == faultyPath;
}

}  // namespace orv

#include "platform/fault_injection.h"

#include <signal.h>

#include "platform/files.h"

namespace orv {
namespace {
long changesLeft = 0;
long faultsLeft[4] = {};
FileFault armedFault = FileFault::none;
std::string faultyPath;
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

void injectFileFault(FileFault fault, const std::string& path) {
  armedFault = fault;
  faultyPath = fault == FileFault::none ? std::string() : resolvePath(path);
}

bool fileFaultArmed(FileFault fault, const std::string& resolvedPath) {
  return armedFault != FileFault::none && armedFault == fault && resolvedPath == faultyPath;
}

}  // namespace orv

/*
 * Keeps the test faults that the file layer polls in file-scope state: a countdown of file changes
 * that ends in SIGKILL, a pass-then-fail counter for each injected call kind, and one faulty file
 * path with a shrinking byte budget for a full disk.
 */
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
// One slot for each InjectedFault value, indexed by its enumerator; the enum has five.
Armed armed[5] = {};
FileFault armedFault = FileFault::none;
std::string faultyPath;
std::uint64_t roomLeft = 0;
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
  // A negative failure count is never decremented, so every later call fails until it is rearmed.
  if (state.failures > 0) --state.failures;
  return true;
}

void injectFileFault(FileFault fault, const std::string& path, std::uint64_t bytes) {
  armedFault = fault;
  roomLeft = bytes;
  // The path is resolved when armed, so it compares equal to the resolved paths the file layer
  // passes in later.
  faultyPath = fault == FileFault::none ? std::string() : resolvePath(path);
}

bool fileFaultArmed(FileFault fault, const std::string& resolvedPath) {
  return armedFault != FileFault::none && armedFault == fault && resolvedPath == faultyPath;
}

std::uint64_t roomForWrite(const std::string& resolvedPath, std::uint64_t wanted) {
  if (!fileFaultArmed(FileFault::diskFull, resolvedPath)) return wanted;
  std::uint64_t granted = wanted < roomLeft ? wanted : roomLeft;
  roomLeft -= granted;
  return granted;
}

}  // namespace orv

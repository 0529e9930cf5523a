#include "platform/fault_injection.h"

#include <signal.h>

#include "platform/files.h"

namespace orv {
namespace {
long changesLeft = 0;
FileFault armedFault = FileFault::none;
std::string faultyPath;
}  // namespace

void killAfterFileChanges(long count) { changesLeft = count; }

void noteFileChange() {
  if (changesLeft > 0 && --changesLeft == 0) raise(SIGKILL);
}

void injectFileFault(FileFault fault, const std::string& path) {
  armedFault = fault;
  faultyPath = fault == FileFault::none ? std::string() : resolvePath(path);
}

bool fileFaultArmed(FileFault fault, const std::string& resolvedPath) {
  return armedFault != FileFault::none && armedFault == fault && resolvedPath == faultyPath;
}

}  // namespace orv

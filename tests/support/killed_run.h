#pragma once
// Runs orvtools in a forked child that kills itself at a given change to a file, as a power
// cut or `kill -9` would at that point.
#include <string>
#include <vector>

#include "support/sample_system.h"

namespace orv {

enum class KilledRun {
  killed,    // the child died of SIGKILL at the change
  finished,  // the run made fewer changes and ended with status 0
  failed,    // anything else (a test failure is recorded)
};

KilledRun runOrvtoolsKilledAt(const SampleSystem& system, long changes, const std::vector<std::string>& args);

}  // namespace orv

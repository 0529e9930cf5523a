#pragma once
// Crash tests: orvtools run in a forked child that kills itself at a given change to a file, as
// a power cut or `kill -9` would at that point, and the files of the base saved and put back
// around each run.
#include <map>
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

// Base files by name, with their bytes.
using BaseFiles = std::map<std::string, std::string>;
// Those of the named files that exist in the base directory.
BaseFiles readBaseFiles(const SampleSystem& system, const std::vector<std::string>& names);
// Empties the base directory and writes the files into it.
void restoreBaseFiles(const SampleSystem& system, const BaseFiles& files);

}  // namespace orv

#pragma once
// Crash tests of commands that rewrite the base: the base directory saved and put back whole,
// and orvtools run in a child process that kills itself at a given file change.
#include <map>
#include <string>
#include <vector>

#include "support/sample_system.h"

namespace orv {

// The files of the base directory by name.
using BaseFiles = std::map<std::string, std::string>;

// The named files of the system's base directory that exist.
BaseFiles snapshotBase(const SampleSystem& system, const std::vector<std::string>& names);
// Empties the base directory and writes the files back.
void restoreBase(const SampleSystem& system, const BaseFiles& files);
// A file of the snapshot, or "(missing)".
std::string pickFile(const BaseFiles& files, const std::string& name);
// Names in the base directory that the snapshot does not hold (work files left behind).
std::vector<std::string> filesOutside(const SampleSystem& system, const BaseFiles& files);

// Runs orvtools with the arguments in a child that dies at the `changes`-th file change; true
// when it was killed, false when it ran to its end (which must then be status 0).
bool runOrvtoolsKilledAt(const SampleSystem& system, long changes, const std::vector<std::string>& args);

}  // namespace orv

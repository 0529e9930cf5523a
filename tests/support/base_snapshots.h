#pragma once
// Base directories compared whole: the files saved and put back, the files a base of given
// messages has, and orvtools run in a child process that kills itself at a given file change
// (for crash tests).
#include <map>
#include <string>
#include <vector>

#include "support/hudson_base.h"
#include "support/sample_system.h"

namespace orv {

// The files of the base directory by name.
using BaseFiles = std::map<std::string, std::string>;

// The named files of the system's base directory that exist.
BaseFiles snapshotBase(const SampleSystem& system, const std::vector<std::string>& names);
// The five files MSGHDR, MSGTXT, MSGIDX, MSGTOIDX and MSGINFO of a base freshly written with
// these messages (index files and counters consistent with the headers).
BaseFiles baseFilesOf(const std::vector<BaseMessage>& messages);
// The same five files of the system's base as they are now.
BaseFiles currentBaseFiles(const SampleSystem& system);
// Each file of `want` is that of `now`, compared one by one so that a failure names the file.
void expectSameFiles(const BaseFiles& now, const BaseFiles& want);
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

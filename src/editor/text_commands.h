#pragma once
// orvconf --export, --import and --check: the configuration as one text file (config_text.h),
// without the full screen. The configuration directory is empty or ends in '/'; a file name of
// "-" is standard output or input. Each returns the exit status: 0 done, 1 the text (or the
// configuration's version) was refused and nothing was written, 10 a file could not be read or
// written.
#include <string>

namespace orv::editor {

// Writes the configuration as it is on disk now, read under the configuration lock.
int exportConfigurationText(const std::string& configDirectory, const std::string& target);

// Checks the whole text and reports every problem with its line. Without `checkOnly`, a text
// without problems then replaces ORVEX.AR/.AX, ORVEX.ND and ORVEX.CF, all under the
// configuration lock, with the counters that the other programs keep taken from the files as
// they are at that moment.
int importConfigurationText(const std::string& configDirectory, const std::string& source, bool checkOnly);

}  // namespace orv::editor

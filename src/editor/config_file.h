#pragma once
#include <optional>
#include <string>

#include "config/config_file_lock.h"
#include "config/config_record.h"

namespace orv::editor {

enum class LoadStatus { Loaded, Fresh, OtherVersion, ReadFailed };

struct LoadResult {
  LoadStatus status;
  ConfigRecord record;
  std::string error;  // the system's text when reading failed
  bool statsResetTimeSet = false;  // the editor started a statistics period itself
};

// Reads ORVEX.CF of the configuration directory with the editor's version rules: a missing
// file gives the fresh record (FD in the environment chooses the mailer), a file whose major
// number is not 1 and whose minor number is below 19 is refused, and a 1.20 record gets the
// current product codes. statsResetTime becomes the current time when ORVEX.AX is missing.
LoadResult loadEditorConfig(const std::string& configDirectory);

// Trims the text fields the forms may leave with blanks, stamps version 1.21 and replaces
// ORVEX.CF under its lock (config/config_file_lock.h). The fields the editor does not show are
// taken from the file as it is then, so a save never moves back what orvtools or orvout wrote
// while the editor was open: packResetCounter, msgidCounter, and statsResetTime unless the
// editor set it itself (`keepStatsResetTime`). The system's error text on failure.
std::optional<std::string> saveEditorConfig(const std::string& configDirectory, ConfigRecord record,
                                            bool keepStatsResetTime = false);

// The save for a caller that holds the lock of the configuration already (and so writes other
// files under the same lock).
std::optional<std::string> saveEditorConfigLocked(const ConfigFileLock& lock, ConfigRecord record,
                                                  bool keepStatsResetTime = false);
// Why the lock could not be taken, for the user.
std::string lockFailureText(const ConfigFileLock& lock);

// The blank trimming applied before every save.
void trimTextFields(ConfigRecord& record);

}  // namespace orv::editor

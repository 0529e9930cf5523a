#pragma once
// The directories ORVEX.CF names (net mail, inbound, outbound, message base), checked before a
// command uses them. An empty field would make every name relative to the current directory,
// and a missing or unreadable directory would look like one without mail: both end the run
// with 250 ("Error in configuration file ->") and a detail naming the field or the path, so a
// run never works on the current directory nor reports "nothing to do" over a broken setup.
#include <optional>
#include <string>

namespace orv {

enum class ConfiguredDirectory { netmail, inbound, outbound, messageBase };

// "Net mail directory", "Inbound directory", "Outbound directory", "Message base directory".
const char* directoryFieldLabel(ConfiguredDirectory which);
// The path the field holds (trimmed at load).
std::string configuredPath(ConfiguredDirectory which);

// What keeps the path from serving as a directory to list: "PATH does not exist", "PATH is not
// a directory", "PATH cannot be listed (Permission denied)"; nothing when it can be listed.
std::optional<std::string> directoryProblem(const std::string& path);

// The field's path, for a command that needs the directory. Fatal 250 with "Net mail directory
// is not set in ORVEX.CF" for an empty field, or with the problem directoryProblem names.
std::string requireDirectory(ConfiguredDirectory which);

}  // namespace orv

#pragma once
// The compression programs of ORVEX.CF ("Packers"): each entry is a program and its options,
// such as "zip -j -m". The program is started directly, never through a shell, with the
// options split at blanks into separate arguments, then the bundle and the packet.
#include <cstdint>
#include <string>
#include <vector>

namespace orv {

struct ArchiverCommand {
  std::string program;               // the text before the first blank
  std::vector<std::string> options;  // the rest, one argument per blank-separated word
};

// The command of packers[index]; an index past the table gives an empty command, which
// cannot be started.
ArchiverCommand archiverCommand(std::uint8_t index);
ArchiverCommand parseArchiverCommand(const std::string& commandLine);

std::vector<std::string> archiverArguments(const ArchiverCommand& command, const std::string& bundle,
                                           const std::string& packet);

// Runs the program and waits for it; what it prints goes to the log, each line behind the
// program's name. True when it exited with status 0; otherwise the two error lines ("Error
// executing this command:" and the status) go to the log.
bool runArchiver(const ArchiverCommand& command, const std::string& bundle, const std::string& packet);

}  // namespace orv

/*
 * Splits a configured packer line into a program and its options, then runs it with the bundle and
 * the packet appended, sending each line of its output to the log.
 */
#include "packer/archiver.h"

#include "foundation/bytes.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "platform/environment.h"

namespace orv {

ArchiverCommand parseArchiverCommand(const std::string& commandLine) {
  ArchiverCommand command;
  // Only a space ends the program name, while the options are split at any white character.
  std::string line = trimmed(commandLine);
  std::size_t blank = line.find(' ');
  command.program = line.substr(0, blank);
  // A line without a blank is a program with no options.
  if (blank == std::string::npos) return command;
  std::string rest = line.substr(blank + 1);
  std::size_t at = 0;
  while (at < rest.size()) {
    if (isWhite(rest[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < rest.size() && !isWhite(rest[end])) ++end;
    command.options.push_back(rest.substr(at, end - at));
    at = end;
  }
  return command;
}

ArchiverCommand archiverCommand(std::uint8_t index) {
  const auto& packers = config().packers;
  // An index past the table gives an empty program, which runArchiver refuses with status -1.
  if (index >= packers.size()) return {};
  return parseArchiverCommand(fieldText(packers[index]));
}

std::vector<std::string> archiverArguments(const ArchiverCommand& command, const std::string& bundle,
                                           const std::string& packet) {
  // "zip -j -m" gives zip, -j, -m, bundle, packet, in that order.
  std::vector<std::string> arguments{command.program};
  arguments.insert(arguments.end(), command.options.begin(), command.options.end());
  arguments.push_back(bundle);
  arguments.push_back(packet);
  return arguments;
}

bool runArchiver(const ArchiverCommand& command, const std::string& bundle, const std::string& packet) {
  // Its own lines ("adding: 6B1E1E0C.PKT (deflated 46%)") belong in the log, named by the
  // program; cron mail keeps orvout's lines only. A terminal shows them too.
  const int level = stdoutIsTerminal() ? logNormal : logOnly;
  auto logLine = [&](std::string_view line) {
    logMessage(level, "%s: %.*s", command.program.c_str(), static_cast<int>(line.size()), line.data());
  };
  // An empty program is never started; its -1 is logged like a failing exit status.
  int status =
      command.program.empty() ? -1 : runProgramCollectingOutput(archiverArguments(command, bundle, packet), logLine);
  if (status == 0) return true;
  logMessage(logError, "Error executing this command: %s", command.program.c_str());
  logMessage(logError, "... Program error code %d", status);
  return false;
}

}  // namespace orv

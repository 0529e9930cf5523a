/*
 * Looks for --help or --version among the arguments and formats the version line from the shared
 * version constants.
 */
#include "foundation/program_info.h"

#include "foundation/format.h"

namespace orv {

InfoRequest infoRequest(const std::vector<std::string>& arguments, bool shortHelp) {
  // The first matching argument decides: with the arguments "--version" and "--help", in that
  // order, the result is version.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || (shortHelp && argument == "-h")) return InfoRequest::help;
    if (argument == "--version") return InfoRequest::version;
  }
  return InfoRequest::none;
}

std::string versionText(const char* programName) {
  return strprintf("%s %u.%02u (ORVEX tools)\n", programName, programVersionMajor, programVersionMinor);
}

}  // namespace orv

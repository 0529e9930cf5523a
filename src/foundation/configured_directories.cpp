/*
 * Maps each configured directory to its label and its ORVEX.CF field, and checks the directory
 * before use. requireDirectory first refuses an empty field, then asks directoryProblem, which
 * turns the error code of a listing attempt into a sentence; either failure ends the run through
 * fatalError with configError.
 */
#include "foundation/configured_directories.h"

#include <cerrno>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "platform/files.h"

namespace orv {

const char* directoryFieldLabel(ConfiguredDirectory which) {
  switch (which) {
    case ConfiguredDirectory::netmail: return "Net mail directory";
    case ConfiguredDirectory::inbound: return "Inbound directory";
    case ConfiguredDirectory::outbound: return "Outbound directory";
    case ConfiguredDirectory::messageBase: return "Message base directory";
  }
  // Reached only for a value outside the four enumerators.
  return "Directory";
}

std::string configuredPath(ConfiguredDirectory which) {
  const ConfigRecord& c = config();
  switch (which) {
    case ConfiguredDirectory::netmail: return fieldText(c.netmailPath);
    case ConfiguredDirectory::inbound: return fieldText(c.inboundPath);
    case ConfiguredDirectory::outbound: return fieldText(c.outboundPath);
    case ConfiguredDirectory::messageBase: return fieldText(c.messageBasePath);
  }
  return {};
}

std::optional<std::string> directoryProblem(const std::string& path) {
  // Zero from the listing attempt means the directory can be listed; the two common codes get
  // their own wording, any other gets the system's error text.
  switch (int error = directoryListingError(path)) {
    case 0: return std::nullopt;
    case ENOENT: return strprintf("%s does not exist", path.c_str());
    case ENOTDIR: return strprintf("%s is not a directory", path.c_str());
    default: return strprintf("%s cannot be listed (%s)", path.c_str(), std::strerror(error));
  }
}

std::string requireDirectory(ConfiguredDirectory which) {
  std::string path = configuredPath(which);
  // The empty check comes first so that an unset field is reported by its label rather than as a
  // problem with a path.
  if (path.empty()) fatalError(ErrorCode::configError, strprintf("%s is not set in ORVEX.CF", directoryFieldLabel(which)));
  if (std::optional<std::string> problem = directoryProblem(path)) fatalError(ErrorCode::configError, *problem);
  return path;
}

}  // namespace orv

/*
 * Turns error codes into their fixed messages and ends the program through fatalError, which
 * reports to the console and the log before throwing ProgramExit with the status for main to
 * return. The code overload looks up the message and passes the code's number as the status.
 */
#include "foundation/errors.h"

#include "foundation/log.h"
#include "platform/console.h"

namespace orv {

const char* errorMessage(ErrorCode code) {
  switch (code) {
    case ErrorCode::noErrors: return "No Errors";
    case ErrorCode::commandLine: return "Command line parameter error ->";
    case ErrorCode::configNotFound: return "Configuration file not found ->";
    case ErrorCode::areasNotFound: return "Areas file not found ->";
    case ErrorCode::nodesNotFound: return "Nodes file not found ->";
    case ErrorCode::openFailed: return "Error opening this file ->";
    case ErrorCode::readFailed: return "Error reading this file ->";
    case ErrorCode::writeFailed: return "Error writing this file ->";
    case ErrorCode::lockFailed: return "Error locking this file ->";
    case ErrorCode::configError: return "Error in configuration file ->";
    case ErrorCode::fileNotFound: return "File not found ->";
    case ErrorCode::noMemory: return "Memory allocation error";
    case ErrorCode::unknown: return "Unknown error";
    case ErrorCode::diskSpace: return "Insufficient disk space";
  }
  // Reached for a number outside the listed codes.
  return "Unknown error";
}

void fatalError(ErrorCode code, const std::string& detail) {
  fatalError(errorMessage(code), detail, static_cast<int>(code));
}

void fatalError(const std::string& message, const std::string& detail, int status) {
  // The blank lines set the error apart on screen; the log is closed here, after both lines are in
  // it and before the throw.
  consoleOut("\n\n");
  logMessage(logError, "*** ERROR ***    %s", message.c_str());
  // The indent lines the detail up under the message.
  logMessage(logError, "                 %s", detail.c_str());
  closeLog();
  throw ProgramExit{status};
}

}  // namespace orv

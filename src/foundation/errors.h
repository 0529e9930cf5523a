#pragma once
// Error codes and the one way the programs end early: an exception that main turns into the
// exit status, so that no routine deep inside calls exit().
#include <cstdint>
#include <string>

namespace orv {

enum class ErrorCode : std::uint8_t {
  noErrors = 0,
  commandLine = 243,
  configNotFound = 244,
  areasNotFound = 245,
  nodesNotFound = 246,
  openFailed = 247,
  readFailed = 248,
  writeFailed = 249,
  lockFailed = 242,
  configError = 250,
  fileNotFound = 252,
  noMemory = 253,
  unknown = 255,
  diskSpace = 254,
};

// Logged at level 254 when the break flag stops a command; not fatal.
constexpr const char* abortedByUserText = "Aborted by user!";

// The fixed message of a code ("Error opening this file ->" for 247 and so on).
const char* errorMessage(ErrorCode code);

// Thrown to end the program with a status; everything on the way closes by RAII.
struct ProgramExit {
  int status;
};

// Prints and logs the two error lines, closes the log, and ends the program with the code.
[[noreturn]] void fatalError(ErrorCode code, const std::string& detail);
// As above with a message text of its own (the table's texts are the usual ones).
[[noreturn]] void fatalError(const std::string& message, const std::string& detail, int status);

}  // namespace orv

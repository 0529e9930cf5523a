#pragma once
// The orvout command line: switches at its end, then an optional route written as
// "pattern ... VIA address" (or a lone address). Read once at start; the scan and the routing
// read the result.
#include <string>
#include <vector>

#include "config/config_record.h"

namespace orv {

// What the switches ask for; all off unless given.
struct PackOptions {
  bool packCrash = false;         // /C  Crash messages are packed too
  bool packHold = false;          // /H  Hold for Pickup messages are packed too
  bool packDirect = false;        // /D  messages flagged DIR are packed too
  bool routeDirect = false;       // /R  DIR messages are routed like any other
  bool noDefaultRouting = false;  // /N  the configured pack routes are ignored
};

struct OrvoutCommandLine {
  PackOptions options;
  PackRoute route;            // via 0:0/0.0 and no patterns when the line names no address
  bool helpRequested = false;  // an unknown switch (or /?) asks for the help text
};

// Reads the arguments behind the program name. The via address and patterns without a zone or
// net take those of the main address. Fatal 243 when several addresses come without "VIA" or
// when more patterns are given than a route holds.
OrvoutCommandLine parseOrvoutCommandLine(const std::vector<std::string>& args);

void printOrvoutHelp();

}  // namespace orv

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
  PackRoute route;             // via 0:0/0.0 and no patterns when the line names no address
  bool helpRequested = false;  // /? or an unknown switch: the help text instead of a run
  int helpStatus = 0;          // 0 for /? (or -?), 243 for a switch orvout does not know
  std::size_t addressCount = 0;  // the arguments in front of the switches
};

// Reads the switches at the end of the arguments behind the program name; needs no
// configuration, so that help and a mistyped switch are answered before it is read.
OrvoutCommandLine readOrvoutSwitches(const std::vector<std::string>& args);
// Reads the address part in front of the switches into line.route. The via address and
// patterns without a zone or net take those of the main address. Fatal 243 when several
// addresses come without "VIA" or when more patterns are given than a route holds.
void readOrvoutRoute(const std::vector<std::string>& args, OrvoutCommandLine& line);
// Both of the above.
OrvoutCommandLine parseOrvoutCommandLine(const std::vector<std::string>& args);

void printOrvoutHelp();
// --help: the help text with the usage line, the environment and the exit statuses.
void printOrvoutUsage();

}  // namespace orv

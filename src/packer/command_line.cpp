#include "packer/command_line.h"

#include "foundation/addresses.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"

namespace orv {
namespace {

bool isSwitch(const std::string& arg) { return !arg.empty() && (arg[0] == '/' || arg[0] == '-'); }

// Sets the option a switch names; false for any other letter (the help switch among them).
bool applySwitch(const std::string& arg, PackOptions& options) {
  switch (arg.size() > 1 ? upperAscii(arg[1]) : '\0') {
    case 'C': options.packCrash = true; return true;
    case 'D': options.packDirect = true; return true;
    case 'H': options.packHold = true; return true;
    case 'N': options.noDefaultRouting = true; return true;
    case 'R': options.routeDirect = true; return true;
    default: return false;
  }
}

}  // namespace

OrvoutCommandLine parseOrvoutCommandLine(const std::vector<std::string>& args) {
  OrvoutCommandLine line;
  // Switches are read from the end; the first argument that is not one ends them.
  std::size_t addressCount = args.size();
  while (addressCount > 0 && isSwitch(args[addressCount - 1])) {
    if (!applySwitch(args[addressCount - 1], line.options)) {
      line.helpRequested = true;
      return line;
    }
    --addressCount;
  }
  if (addressCount == 0) return line;

  const FidoAddress& main = config().addresses[0];
  line.route.via = FidoAddress{main.zone, main.net, 0, 0};
  std::string viaText = upperCased(args[addressCount - 1]);
  parseAddress(viaText, line.route.via);
  if (addressCount == 1) return line;

  if (upperCased(args[addressCount - 2]).substr(0, 3) != "VIA")
    fatalError(ErrorCode::commandLine, "Must specify a 'Via' System!");
  std::size_t patternCount = addressCount - 2;
  if (patternCount > line.route.routed.size())
    fatalError(ErrorCode::commandLine, "Too many routing patterns (at most 40)!");
  for (std::size_t i = 0; i < patternCount; ++i) line.route.routed[i] = parseRoutePattern(upperCased(args[i]));
  return line;
}

void printOrvoutHelp() {
  consoleOut(
      "\nORVOUT takes the following parameters: \n\n"
      "    ORVOUT z:n/n[.p] [[.....] VIA z:n/n[.p]] /N /C /D /H /?\n\nwhere:\n\n"
      "       z:n/n[.p]           is a system network address\n"
      "       /N                  ignore default pack routing\n"
      "       /C                  pack Crash messages also\n"
      "       /D                  pack Direct messages also (no routing without /R)\n"
      "       /R                  route Direct mail also\n"
      "       /H                  pack Hold messages also\n"
      "       /?                  this help\n\n"
      "The ALL macro may be used instead of the net, node and point\n"
      "components of an address, except when a VIA node is specified.\n\n");
}

}  // namespace orv

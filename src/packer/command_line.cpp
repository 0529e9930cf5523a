/*
 * Turns orvout's arguments into an OrvoutCommandLine in two steps. readOrvoutSwitches walks back
 * from the end over switch arguments and leaves addressCount, the number of arguments in front of
 * them. readOrvoutRoute then reads that many leading arguments as patterns, 'VIA' and the via
 * address, using config() for the main address. parseOrvoutCommandLine runs the second step only
 * when help was not asked for. The help and usage texts go to the console.
 */
#include "packer/command_line.h"

#include "foundation/addresses.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"

namespace orv {
namespace {

// Either '/' or '-' starts a switch; an empty argument is not one.
bool isSwitch(const std::string& arg) { return !arg.empty() && (arg[0] == '/' || arg[0] == '-'); }

// Sets the option a switch names; false for any other letter (the help switch among them).
bool applySwitch(const std::string& arg, PackOptions& options) {
  // Only the second character counts: '/Cxyz' sets packCrash just as '/C' does, and a lone '/'
  // gives '\0', which falls to default and so to help.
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

OrvoutCommandLine readOrvoutSwitches(const std::vector<std::string>& args) {
  OrvoutCommandLine line;
  // Switches are read from the end; the first argument that is not one ends them.
  line.addressCount = args.size();
  // Example: 'a b VIA c /C -h' reads -h (packHold), then /C, and stops at 'c' with addressCount 4;
  // a switch written before an address, as in '/C a', stays in the address part.
  while (line.addressCount > 0 && isSwitch(args[line.addressCount - 1])) {
    const std::string& argument = args[line.addressCount - 1];
    if (!applySwitch(argument, line.options)) {
      line.helpRequested = true;
      // Only exactly '/?' or '-?' gives status 0; '/?x', '/X' or a lone '-' give the command-line
      // error status.
      bool asked = argument.size() == 2 && argument[1] == '?';
      line.helpStatus = asked ? 0 : static_cast<int>(ErrorCode::commandLine);
      // Switches further toward the start are not read once help is chosen.
      return line;
    }
    --line.addressCount;
  }
  return line;
}

void readOrvoutRoute(const std::vector<std::string>& args, OrvoutCommandLine& line) {
  std::size_t addressCount = line.addressCount;
  if (addressCount == 0) return;

  const FidoAddress& main = config().addresses[0];
  // Preset to the main zone and net with node and point 0, for parseAddress to fill in from the
  // text.
  line.route.via = FidoAddress{main.zone, main.net, 0, 0};
  std::string viaText = upperCased(args[addressCount - 1]);
  parseAddress(viaText, line.route.via);
  // With a single address only the via is set, and no patterns are read.
  if (addressCount == 1) return;

  // Only the first three characters are compared, after upper-casing, so 'via' and 'VIAX' both
  // pass.
  if (upperCased(args[addressCount - 2]).substr(0, 3) != "VIA")
    fatalError(ErrorCode::commandLine, "Must specify a 'Via' System!");
  // Example: 'a b VIA c' gives addressCount 4 and two patterns, a and b, stored from index 0 in
  // the order given.
  std::size_t patternCount = addressCount - 2;
  // The check comes before the loop, so with too many patterns none is written.
  if (patternCount > line.route.routed.size())
    fatalError(ErrorCode::commandLine, "Too many routing patterns (at most 40)!");
  for (std::size_t i = 0; i < patternCount; ++i) line.route.routed[i] = parseRoutePattern(upperCased(args[i]));
}

OrvoutCommandLine parseOrvoutCommandLine(const std::vector<std::string>& args) {
  OrvoutCommandLine line = readOrvoutSwitches(args);
  if (!line.helpRequested) readOrvoutRoute(args, line);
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

namespace orv {

void printOrvoutUsage() {
  consoleOut(
      "Usage: orvout [pattern ... VIA] [z:n/n[.p]] [/C] [/D] [/H] [/N] [/R] [/?]\n"
      "       orvout --help | --version\n\n"
      "Packs the outgoing net mail (*.MSG in the net mail directory) into packets, compresses\n"
      "them into mail bundles and hands them to the mailer.\n");
  // The /? parameter list sits between the usage summary and the notes on environment and exit
  // statuses.
  printOrvoutHelp();
  consoleOut(
      "Switches may also be written -C and so on. The configuration (ORVEX.CF, ORVEX.ND) is\n"
      "read from the directory named by the environment variable ORVEX, or from the current\n"
      "directory when ORVEX is not set; FD names the directory for the mailer's rescan flags.\n\n"
      "Exit status: 0 when the run ended normally (or help was asked for), 243 for a command\n"
      "line it cannot act on, 242 and 244 to 255 for fatal errors. See orvout(1).\n");
}

}  // namespace orv

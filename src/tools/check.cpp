// CHECK: one read-only look at the whole system before the night's run: the configuration,
// the message base, the net mail directory and the outbound. Each fault found is one line
// (where, what, and what repairs it), followed by the counts; /Q prints the fault lines only.
// It writes nothing (not even the log), and holds the base's lock bytes, shared, only while it
// reads the base. Its result is the exit status: 0 when all is well, 1 when it found anything.
#include <string>

#include "foundation/errors.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "tools/check_base.h"
#include "tools/check_config.h"
#include "tools/check_report.h"
#include "tools/check_spool.h"
#include "tools/command.h"
#include "tools/switches.h"

namespace orv {
namespace {

[[noreturn]] void printCheckHelp() {
  consoleOut("\nThe CHECK command takes the following parameters: \n\n    CHECK /Q /?\n\nwhere:\n\n");
  consoleOut(
      "       /Q                  print only what is wrong (for cron)\n"
      "       /?                  this help\n\n");
  consoleOut("Exit status 0 when nothing is wrong, 1 when something is\n");
  throw ProgramExit{0};
}

bool parseCheckSwitches(const std::vector<std::string>& arguments) {
  bool quiet = false;
  for (const auto& argument : arguments) {
    if (parseSwitch("Q?", upperCased(argument)) == 'Q') quiet = true;
    else printCheckHelp();
  }
  return quiet;
}

}  // namespace

int runCheck(const CommandContext& context) {
  bool quiet = parseCheckSwitches(context.switches);
  CheckReport report;
  checkConfiguration(report);
  checkMessageBase(report);
  std::set<std::string> attached = checkNetmailDirectory(report);
  checkOutbound(report, attached);
  for (const Finding& finding : report.findings()) consoleOut(findingLine(finding));
  if (!quiet) consoleOut(closingLine(report));
  return report.findings().empty() ? 0 : 1;
}

}  // namespace orv

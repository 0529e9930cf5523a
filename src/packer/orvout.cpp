#include "packer/orvout.h"

#include <new>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "packer/bundling.h"
#include "packer/command_line.h"
#include "packer/config_checks.h"
#include "packer/netmail_scan.h"
#include "packer/packet_writer.h"
#include "packer/routing.h"
#include "platform/console.h"

namespace orv {
namespace {

const char* const programTitle = "ORVOUT  -  Version 1.21";

int runOrvout(const std::vector<std::string>& argv) {
  resetArchiverFailures();
  prepareEnvironment();
  clearBreak();
  clearScreen();
  consoleErr(strprintf("[  %s  ]\n", programTitle));
  loadConfig();
  checkPackerConfig();
  setSeveralZones(hasSeveralZones());
  consoleOut("\n");
  openLog("ORVOUT");

  OrvoutCommandLine line =
      parseOrvoutCommandLine(std::vector<std::string>(argv.begin() + (argv.empty() ? 0 : 1), argv.end()));
  if (line.helpRequested) {
    printOrvoutHelp();
    closeLog();
    return 0;
  }

  Router router(config().addresses, line.route, config().packRoutes, line.options.noDefaultRouting);
  PacketWriter packets(fieldText(config().outboundPath), config().maxPacketSize, runBundlingPhase);
  scanNetmail(line.options, router, packets);
  packets.finishAll();
  if (!breakRequested()) runBundlingPhase();

  saveConfig();
  if (archiverFailedInRun()) {
    logMessage(logError, "An archiver failed: packets wait in the outbound for the next run");
    closeLog();
    return archiverFailedStatus;
  }
  closeLog();
  return 0;
}

}  // namespace

int orvoutMain(const std::vector<std::string>& argv) {
  try {
    try {
      return runOrvout(argv);
    } catch (const std::bad_alloc&) {
      fatalError(ErrorCode::noMemory, "");
    }
  } catch (const ProgramExit& exit) {
    closeLog();
    return exit.status;
  }
}

}  // namespace orv

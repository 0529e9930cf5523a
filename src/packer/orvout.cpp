/*
 * Runs one packing pass. After the info switches and a banner, it loads and checks the
 * configuration, opens the log, takes the outbound run lock, scans net mail into packets, finishes
 * them, bundles, and writes the configuration back. Every exit status passes through orvoutMain,
 * which turns a ProgramExit into its status.
 */
#include "packer/orvout.h"

#include <new>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/program_info.h"
#include "foundation/startup.h"
#include "config/node_table.h"
#include "packer/bundling.h"
#include "packer/command_line.h"
#include "packer/config_checks.h"
#include "packer/mailer_handoff.h"
#include "packer/netmail_scan.h"
#include "packer/packet_writer.h"
#include "packer/routing.h"
#include "packer/run_lock.h"
#include "platform/console.h"

namespace orv {
namespace {

const char* const programTitle = "ORVOUT  -  Version 1.21";

// The packet password of the via system's own record; none without one.
PacketPassword viaPassword(const NodeTable& nodes, const FidoAddress& via) {
  // The first record whose address equals the via system wins; with none, the value-initialised
  // password is returned.
  for (const NodeRecord& node : nodes.nodes())
    if (node.address == via) return packetPassword(fieldText(node.password));
  return {};
}

int runOrvout(const std::vector<std::string>& argv) {
  // Drops the program name; an empty argv is handled as no arguments.
  std::vector<std::string> args(argv.begin() + (argv.empty() ? 0 : 1), argv.end());
  switch (infoRequest(args, false)) {  // -h is /H, pack Hold messages
    case InfoRequest::help: printOrvoutUsage(); return 0;
    case InfoRequest::version: consoleOut(versionText("orvout")); return 0;
    case InfoRequest::none: break;
  }
  resetArchiverFailures();
  prepareEnvironment();
  clearBreak();
  clearScreen();
  consoleErr(strprintf("[  %s  ]\n", programTitle));
  // Help and a mistyped switch are answered before the configuration is read.
  OrvoutCommandLine line = readOrvoutSwitches(args);
  if (line.helpRequested) {
    consoleOut("\n");
    printOrvoutHelp();
    return line.helpStatus;
  }
  loadConfig();
  checkPackerConfig();
  setSeveralZones(hasSeveralZones());
  consoleOut("\n");
  openLog("ORVOUT");
  // Read only now, with the configuration loaded and the log open; the switches read before needed
  // neither.
  readOrvoutRoute(args, line);

  // The lock lives until runOrvout returns, so it covers the scan, the bundling and the
  // configuration write.
  OutboundRunLock runLock = OutboundRunLock::acquire(outboundDirectory());
  Router router(config().addresses, line.route, config().packRoutes, line.options.noDefaultRouting);
  NodeTable nodes;
  failOnNodeLoadResult(nodes.loadNodeTable());
  // The writer calls runBundlingPhase itself when the disk runs low, and asks the node table for
  // the password of each packet it creates.
  PacketWriter packets(fieldText(config().outboundPath), config().maxPacketSize, runBundlingPhase,
                       [&nodes](const FidoAddress& via) { return viaPassword(nodes, via); });
  scanNetmail(line.options, router, packets);
  // All packets get their end bytes before bundling starts.
  packets.finishAll();
  // After Ctrl-C the scan returns early; its packets are still finished, but no bundling is
  // started.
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

// The inner handler maps running out of memory to the noMemory fatal error; the outer one catches
// ProgramExit, closes the log and returns its status.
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

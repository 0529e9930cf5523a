// NOLINK: reports the active echo areas that are exported to no other system or to one only,
// and on request marks them inactive or deleted in ORVEX.AR.
#include <string>

#include "config/area_table.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/switches.h"

namespace orv {
namespace {

// When both /D and /I are given, only /I takes effect (see the loop below).
struct NolinkOptions {
  bool markDeleted = false;
  bool markInactive = false;
  bool passthroughOnly = false;
};

[[noreturn]] void printNolinkHelp(const std::string& cause) {
  consoleOut("\nThe NOLINK command takes the following parameters: \n\n    NOLINK /D /I /P /?\n\nwhere:\n\n");
  consoleOut(
      "       /D                  mark areas as deleted\n"
      "       /I                  mark areas as inactive\n"
      "       /P                  process only Passthrough areas\n"
      "       /?                  this help\n\n");
  consoleOut("Specify only ONE of /D or /I\n");
  endAfterUsage(cause);
}

// Without arguments the run only reports the areas and changes nothing.
NolinkOptions parseNolinkSwitches(const std::vector<std::string>& arguments) {
  NolinkOptions options;
  for (const auto& argument : arguments) {
    switch (parseSwitch("DIP?", upperCased(argument))) {
      case 'D': options.markDeleted = true; break;
      case 'I': options.markInactive = true; break;
      case 'P': options.passthroughOnly = true; break;
      default: printNolinkHelp(argument);
    }
  }
  return options;
}

}  // namespace

int runNolink(const CommandContext& context) {
  NolinkOptions options = parseNolinkSwitches(context.switches);

  AreaTable table;
  failOnAreaLoadResult(table.loadAreaTable());
  openLog("ORVTOOLS; NOLINK");

  AreaRecord area;
  for (int slot = 0; slot < table.count(); ++slot) {
    // A break ends the scan; areas already marked stay marked.
    if (breakRequested()) {
      logMessage(logNormal, "Aborted by user!");
      break;
    }
    // A slot whose record cannot be read is passed over, not taken for the end of the areas.
    if (!table.areaAt(slot, area)) {
      const AreaIndexEntry& entry = table.entryAt(slot);
      logMessage(logNormal, "Area %-30.30s     cannot be read: record %u of ORVEX.AR", fieldText(entry.areaName).c_str(),
                 static_cast<unsigned>(entry.recordNumber));
      continue;
    }
    // Only active areas that are not deleted are judged.
    if (!area.isActive() || area.isDeleted()) continue;
    if (options.passthroughOnly && !area.isPassthrough()) continue;
    std::size_t links = area.exportCount();
    // Areas with two or more export links are left alone.
    if (links > 1) continue;
    std::string name = fieldText(area.areaName);
    if (links == 1) {
      // With exactly one link, exports[0] is that link.
      const FidoAddress& link = area.exports[0];
      logMessage(logNormal, "Area %-30.30s%s has 1 link: %u:%u/%u.%u", name.c_str(),
                 area.isPassthrough() ? " [P]" : "    ", link.zone, link.net, link.node, link.point);
    } else {
      logMessage(logNormal, "Area %-30.30s     has no links", name.c_str());
    }
    // /I is checked first, so giving both switches only deactivates.
    if (options.markInactive) {
      // Acts on the area last read by areaAt in this pass.
      table.deactivateCurrentArea();
    } else if (options.markDeleted) {
      table.deleteCurrentArea();
    }
  }

  table.closeAreaTable();
  closeLog();
  return 0;
}

}  // namespace orv

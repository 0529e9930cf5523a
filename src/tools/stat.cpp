// STAT: appends the echo mail statistics of the selected groups to the report file and, for a
// full report, starts a new statistics period with the counters in ORVEX.AX set to zero.
#include <cstdint>
#include <string>

#include "config/area_table.h"
#include "config/config_file_lock.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tools/command.h"
#include "tools/switches.h"

namespace orv {
namespace {

const char* const allGroups = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::size_t maxGroupLetters = 29;

struct StatOptions {
  int sortKey = areaSortKey::name;
  bool plain = false;
  bool showEmpty = false;
  std::string reportPath = configFilePath("ECHOSTAT.LOG");
  std::string groups = allGroups;
  bool keepCounters = false;
};

[[noreturn]] void printStatHelp() {
  consoleOut(
      "\nThe STAT command takes the following parameters: \n\n    STAT /C /E /F<file> /Gxxx /K /B /R /N /?\n\n"
      "where:\n\n");
  consoleOut(
      "       /C                  use low ASCII characters in output\n"
      "       /E                  show empty areas also\n"
      "       /F<file>            name of echo stat log file\n"
      "       /Gxxx               list only specified groups\n"
      "       /K                  keep statistic information - don't zero it\n");
  consoleOut(
      "       /B                  sort output on board number\n"
      "       /R                  sort output on group\n"
      "       /N                  sort output on area name (default)\n"
      "       /?                  this help\n\n\n");
  throw ProgramExit{0};
}

StatOptions parseStatSwitches(const std::vector<std::string>& arguments) {
  StatOptions options;
  for (const auto& argument : arguments) {
    std::string value;
    switch (parseSwitch("CEFGKBRN?", upperCased(argument), &value)) {
      case 'C': options.plain = true; break;
      case 'E': options.showEmpty = true; break;
      case 'F': options.reportPath = typedSwitchValue(argument); break;
      case 'G':
        if (value.size() > maxGroupLetters) {
          consoleOut(strprintf("  At most %zu groups can be listed with /G\n", maxGroupLetters));
          throw ProgramExit{static_cast<int>(ErrorCode::commandLine)};
        }
        options.groups = value;
        break;
      case 'K': options.keepCounters = true; break;
      case 'B': options.sortKey = areaSortKey::board; break;
      case 'R': options.sortKey = areaSortKey::group; break;
      case 'N': options.sortKey = areaSortKey::name; break;
      default: printStatHelp();
    }
  }
  return options;
}

// Draws the rules of the report in box characters of code page 437 unless plain text is asked for.
class ReportStyle {
 public:
  explicit ReportStyle(bool plain) : plain_(plain) {}
  std::string rules(std::string text) const {
    if (plain_) return text;
    for (char& c : text) {
      if (c == '-') c = '\xC4';
    }
    return text;
  }
  std::string banner() const {
    std::string line = " \n" + std::string(25, '=') + "| ORVEX Echo Log |" + std::string(26, '=') + "\n\n";
    if (plain_) return line;
    bool first = true;
    for (char& c : line) {
      if (c == '=') c = '\xCD';
      if (c == '|') {
        c = first ? '\xB5' : '\xC6';
        first = false;
      }
    }
    return line;
  }

 private:
  bool plain_;
};

bool inGroupSet(const std::string& groups, char group) {
  // A group byte of 0 matches the terminator of the set, so such areas always count.
  return group == '\0' || groups.find(group) != std::string::npos;
}

}  // namespace

int runStat(const CommandContext& context) {
  StatOptions options = parseStatSwitches(context.switches);

  // From reading the counters to writing them back cleared, nobody else replaces the area
  // files: an import or an editor save in between would be undone by the index written from
  // memory, or would bring the counters back.
  ConfigFileLock configLock = lockSharedConfig();
  AreaTable table;
  failOnAreaLoadResult(table.loadAreaTable());

  bool reportExisted = isRegularFile(options.reportPath);
  File report = File::open(options.reportPath, File::Mode::Append);
  if (!report.isOpen()) fatalError(ErrorCode::openFailed, options.reportPath);
  std::string text;

  openLog("ORVTOOLS; STAT");
  table.sortAreaTable(options.sortKey);
  if (options.groups.size() < 26) options.keepCounters = true;

  std::int32_t storedStart = static_cast<std::int32_t>(config().statsResetTime);
  std::time_t periodStart = storedStart < 0 ? 0 : storedStart;
  std::time_t periodEnd = currentTime();
  if (!options.keepCounters) config().statsResetTime = static_cast<std::uint32_t>(periodEnd);

  ReportStyle style(options.plain);
  if (!reportExisted) text += style.banner();
  text += "  Echo mail stats:  " + reportDateText(periodStart);
  text += "               to:  " + reportDateText(periodEnd);
  text += "\n\n";
  text += "  Brd  Grp  Area Name            Quantity     Percentage     Dupes\n";
  text += style.rules("  ---  ---  ---------            --------     ----------     -----") + "\n\n";

  // The sums are kept in 32 bits: with 16-bit sums a busy week wrapped the totals, printed
  // shares above 100 percent, or reported "None" for exactly 65536 messages.
  std::uint32_t grandTotal = 0;
  std::uint32_t selectedTotal = 0;
  std::uint32_t selectedDupes = 0;
  // Everything STAT needs is in the index, so every slot counts, also one whose record in
  // ORVEX.AR cannot be read: skipping it would leave its counters out of the totals and yet
  // start a new period.
  for (int slot = 0; slot < table.count(); ++slot) {
    const AreaIndexEntry& entry = table.entryAt(slot);
    grandTotal += entry.statMessages;
    if (inGroupSet(options.groups, entry.group)) {
      selectedTotal += entry.statMessages;
      selectedDupes += entry.statDupes;
    }
  }

  if (grandTotal == 0) {
    text += "\n\n                                None\n";
  } else {
    for (int slot = 0; slot < table.count(); ++slot) {
      AreaIndexEntry& entry = table.entryAt(slot);
      if (!inGroupSet(options.groups, entry.group)) continue;
      if (entry.statMessages != 0 || options.showEmpty) {
        std::uint64_t percentage =
            selectedTotal == 0 ? 0 : static_cast<std::uint64_t>(entry.statMessages) * 100u / selectedTotal;
        text += strprintf("  %3d   %c   %-20.20s    %5d            %3d     %5d\n", entry.board, entry.group,
                          fieldText(entry.areaName).c_str(), entry.statMessages, static_cast<int>(percentage),
                          entry.statDupes);
      }
      if (!options.keepCounters) {
        entry.statMessages = 0;
        entry.statDupes = 0;
      }
    }
    text += style.rules("            ---------            --------     ----------     -----") + "\n";
    text += strprintf("            Total                   %5u            100     %5u\n", static_cast<unsigned>(selectedTotal),
                      static_cast<unsigned>(selectedDupes));
  }
  text += " \n" + style.rules(std::string(69, '-')) + "\n\n";

  if (!report.writeAll(text) || !report.close()) fatalError(ErrorCode::writeFailed, options.reportPath);

  if (!options.keepCounters) {
    table.sortAreaTable(areaSortKey::name);
    table.closeAreaTable();
  }
  closeLog();
  return 0;
}

}  // namespace orv

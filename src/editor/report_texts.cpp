/*
 * Builds each report as one string from area and node records. Private helpers format a single
 * area (verbose or short) or a single node. Each public function puts reportHeader first, then
 * walks its list in list order, keeping the entries that pass its own group, name, state or
 * used-address test. addressList wraps address lists, and the seen-by list is made from the
 * configuration's AKA indexes.
 */
#include "editor/report_texts.h"

#include "editor/area_view.h"
#include "editor/editor_session.h"
#include "editor/export_prompts.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

const std::string kRule(70, '\xCD');  // double line of code page 437
constexpr std::size_t kWrapAfter = 60;
constexpr std::size_t kSeenByMax = 16;
// A set password is reported only as this fixed text, so its length and contents never reach the
// file.
constexpr const char* kHiddenPassword = "********";

std::string yesNoWord(bool set) { return set ? "Yes" : "No"; }

// An address list after its label: items "%u:%u/%u.%u " on one line until it grows past 60
// characters, then on lines of 17 blanks; two line feeds after the last line.
std::string addressList(const std::string& label, const std::vector<FidoAddress>& addresses) {
  std::string text;
  std::string line = label;
  for (const FidoAddress& address : addresses) {
    line += formatAddress(address) + " ";
    // The test runs after the item is appended, so a line grows past 60 before it breaks. With the
    // 17-character label and items like "2:250/12.0 " (11 characters), four items make 61 and end
    // the line.
    if (line.size() > kWrapAfter) {
      text += line + "\n";
      line = std::string(17, ' ');
    }
  }
  // An empty list still gives the label line. If the last item caused a break, a line of 17 blanks
  // comes before the two line feeds.
  return text + line + "\n\n";
}

std::vector<FidoAddress> seenByAddresses(const AreaRecord& record, const ConfigRecord& config) {
  std::vector<FidoAddress> result;
  // The list ends at the first zero index or after 16 entries, whichever comes first. akaAddress
  // turns each index into an address of the configuration.
  for (std::size_t i = 0; i < kSeenByMax && record.seenByAkas[i] != 0; ++i) {
    result.push_back(akaAddress(config, record.seenByAkas[i]));
  }
  return result;
}

std::vector<FidoAddress> exportAddresses(const AreaRecord& record) {
  // Only the first exportCount() entries of the exports array are copied; the rest of the array is
  // not listed.
  return {record.exports.begin(), record.exports.begin() + static_cast<std::ptrdiff_t>(record.exportCount())};
}

bool isNamed(const AreaRecord& record) { return !isBlank(areaName(record)); }

std::string verboseArea(const AreaRecord& record, const ConfigRecord& config) {
  // The inactive and auto-added markers go on the name line, so one area can carry both.
  bool autoAdded = (record.areaFlags & areaFlag::autoAdded) != 0;
  std::string text;
  text += strprintf("  Area           %s%s%s\n", areaName(record).c_str(), record.isActive() ? "" : " [Not Active]",
                    autoAdded ? " [Auto-added]" : "");
  text += "  Comment        " + fieldText(record.comment) + "\n\n";
  text += strprintf("  Board          %u\n", unsigned{record.board});
  text += strprintf("  Group          %c\n", record.group);
  text += strprintf("  # Days         %u\n", unsigned{record.keepDays});
  text += strprintf("  # Messages     %u\n", unsigned{record.keepMessages});
  text += "  Passthrough    " + yesNoWord(record.isPassthrough()) + "\n";
  text += "  Keep Seens     " + yesNoWord((record.areaFlags & areaFlag::keepSeenBys) != 0) + "\n";
  text += "  Tiny Seens     " + yesNoWord((record.areaFlags & areaFlag::tinySeenBys) != 0) + "\n";
  text += "  Secure Mode    " + yesNoWord((record.areaFlags & areaFlag::secure) != 0) + "\n\n";
  text += "  Origin Addr    " + formatAddress(akaAddress(config, record.originAka)) + "\n";
  text += "  Origin Line    " + fieldText(record.originLine) + "\n\n";
  text += addressList("  Seen-by Addrs  ", seenByAddresses(record, config));
  text += addressList("  Export Addrs   ", exportAddresses(record));
  return text + kRule + "\n\n";
}

std::string shortArea(const AreaRecord& record) {
  std::string text = strprintf("  Area    %s  [%s]  Group %c\n", areaName(record).c_str(),
                               record.isActive() ? "Active" : "Not Active", record.group);
  return text + "          " + fieldText(record.comment) + "\n\n";
}

std::string packerText(const ConfigRecord& config, std::uint8_t packer) {
  // A packer index outside the configured packer table prints an empty program name.
  if (packer >= config.packers.size()) return "";
  return fieldText(config.packers[packer]);
}

std::string nodeEntry(const NodeRecord& node, const ConfigRecord& config) {
  bool autoAdded = (node.nodeFlags & nodeFlag::autoAdded) != 0;
  std::string text;
  text += "  Node           " + formatAddress(node.address) + (autoAdded ? " [Auto-added]" : "") + "\n";
  text += std::string("  Password       ") + (fieldText(node.password).empty() ? "" : kHiddenPassword) + "\n";
  // A known status fills in exactly one of the three words. Any other status value leaves the
  // field empty.
  text += strprintf("  Status         %s%s%s\n", node.status == nodeStatus::normal ? "Normal" : "",
                    node.status == nodeStatus::hold ? "Hold" : "", node.status == nodeStatus::crash ? "Crash" : "");
  text += "  Program        " + packerText(config, node.packer) + "\n";
  text += "  Groups         " + fieldText(node.groups) + "\n";
  text += "  Direct         " + yesNoWord((node.nodeFlags & nodeFlag::direct) != 0) + "\n";
  text += "  Remote Maint   " + yesNoWord((node.nodeFlags & nodeFlag::remoteMaintenance) != 0) + "\n";
  // Only bit 0 of capability is tested.
  text += std::string("  Capability     ") + ((node.capability & 1u) != 0 ? "Type 2+" : "Stone Age") + "\n";
  text += std::string("  CW Handling    ") +
          ((node.nodeFlags & nodeFlag::autoCapability) != 0 ? "Auto Detect" : "Forced") + "\n\n";
  return text + kRule + "\n\n";
}

}  // namespace

std::string reportHeader(const std::string& title, std::time_t now) {
  return "\n" + std::string(kProgramTitle) + "  run on  " + reportDateText(now) + "\n" + title + "\n\n" + kRule +
         "\n\n";
}

std::string echoAreaReport(const AreaList& areas, const ConfigRecord& config, const std::string& groups, bool verbose,
                           std::time_t now) {
  std::string text = reportHeader("Echo area configuration information", now);
  for (const AreaEntry& entry : areas.entries()) {
    // Areas whose group letter groupSelected rejects are skipped, while the rest keep list order.
    if (!groupSelected(groups, entry.record.group)) continue;
    text += verbose ? verboseArea(entry.record, config) : shortArea(entry.record);
  }
  return text;
}

std::string areasBbsText(const AreaList& areas, const ConfigRecord& config, std::time_t now) {
  std::string text = formatAddress(config.addresses[0]) + " ! " + fieldText(config.sysopName) + "\n";
  text += strprintf("; Generated by %s on %s", kProgramTitle, reportDateText(now).c_str());
  for (const AreaEntry& entry : areas.entries()) {
    const AreaRecord& record = entry.record;
    // An area is left out if its name is blank, it is inactive, it is deleted, or it was
    // auto-added.
    if (!isNamed(record) || !record.isActive() || record.isDeleted() || (record.areaFlags & areaFlag::autoAdded) != 0) {
      continue;
    }
    // Both forms take six columns before the name, so names line up. Board 12 gives "12" padded to
    // three columns plus three blanks, and a passthrough area gives "P" plus five blanks. Names
    // are padded to 20 characters.
    std::string line = record.isPassthrough() ? strprintf("P     %-20s ", areaName(record).c_str())
                                              : strprintf("%-3u   %-20s ", unsigned{record.board}, areaName(record).c_str());
    // Every export is written, however long the line grows: a shorter line would drop links.
    for (const FidoAddress& address : exportAddresses(record)) line += formatAddress(address) + " ";
    text += line + "\n";
  }
  return text + "\n\n";
}

std::string groupReport(const AreaList& areas, const std::string& groups, std::time_t now) {
  std::string text = reportHeader("Echo areas by group", now);
  // Groups follow the order of the groups string, and areas follow list order within each group. A
  // group with no areas gets no heading. A letter given twice lists its areas twice.
  for (char group : groups) {
    bool headed = false;
    for (const AreaEntry& entry : areas.entries()) {
      const AreaRecord& record = entry.record;
      if (record.group != group) continue;
      if (!headed) text += strprintf("\n  *** Group %c:\n", group);
      headed = true;
      text += "      Area    " + areaName(record) + (record.isActive() ? "" : " [Not Active]") + "\n";
      text += "              " + fieldText(record.comment) + "\n";
    }
  }
  return text;
}

std::string nodeReport(const NodeList& nodes, const ConfigRecord& config, std::time_t now) {
  std::string text = reportHeader("Node configuration information", now);
  for (const NodeRecord& node : nodes.entries()) {
    // Node records without a used address are skipped.
    if (node.address.used()) text += nodeEntry(node, config);
  }
  return text;
}

}  // namespace orv::editor

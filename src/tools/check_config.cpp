/*
 * Checks the configuration and writes nothing: each check reads ORVEX.CF through config() or one
 * of the record files and adds configuration findings to the report, with orvconf as the repair
 * unless another is given. checkConfiguration runs the checks in a fixed order, so the report
 * lists findings in that order. The node records are read once, by checkNodes, and passed on to
 * the archiver and zone-directory checks. Record files are read whole by readRecords, which keeps
 * only complete records. A directory is judged by whether it exists, whether this user can use it,
 * and whether a symbolic link inside a spool directory leads to it.
 */
#include "tools/check_config.h"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "config/area_record.h"
#include "config/config_file_lock.h"
#include "config/node_record.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "packer/archiver.h"
#include "packer/flow_files.h"
#include "platform/files.h"
#include "platform/inspection.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

constexpr const char* areasFileName = "ORVEX.AR";
constexpr const char* areaIndexFileName = "ORVEX.AX";
constexpr const char* nodesFileName = "ORVEX.ND";

// Files every finding from this file under CheckPart::configuration, so all of them count toward
// the configuration total in the closing line.
void addConfigFinding(CheckReport& report, std::string where, std::string what, std::string repair = repairWithOrvconf) {
  report.add(CheckPart::configuration, std::move(where), std::move(what), std::move(repair));
}

std::string configPath(const char* name) { return configFilePath(name); }

// A directory a command needs, as ORVEX.CF names it.
struct NeededDirectory {
  const char* label;  // "net mail directory"
  std::string path;
};

// The order matters: checkDirectories treats the first three entries as the spool directories, so
// moving the message base directory ahead of them would wrongly count it as a spool.
std::vector<NeededDirectory> neededDirectories() {
  const ConfigRecord& c = config();
  std::vector<NeededDirectory> directories{{"net mail directory", fieldText(c.netmailPath)},
                                           {"inbound directory", fieldText(c.inboundPath)},
                                           {"outbound directory", fieldText(c.outboundPath)},
                                           {"message base directory", fieldText(c.messageBasePath)}};
  return directories;
}

// weakly_canonical lets the tail of the path be missing. An error reported by the resolution gives
// nullopt, which callers treat as "no canonical form" and skip.
std::optional<fs::path> canonicalOf(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(resolvePath(path), error), error);
  if (error) return std::nullopt;
  return resolved;
}

// Compares whole path components, not characters. With directory /fido/in, the path /fido/in/x
// passes and /fido/in itself passes. The path /fido/inbound fails, because "inbound" differs from
// "in" as a component.
bool liesWithin(const fs::path& path, const fs::path& directory) {
  auto [dirEnd, pathAt] = std::mismatch(directory.begin(), directory.end(), path.begin(), path.end());
  return dirEnd == directory.end();
}

// The first symbolic link on the way to `path` that sits inside one of the spool directories,
// where other programs and users create files: whoever can write there can point the
// configured directory elsewhere.
std::optional<std::string> linkInsideSpool(const std::string& path, const std::vector<fs::path>& spools) {
  // Builds the absolute path up one component at a time and tests each prefix for a link. A link's
  // parent, not its target, decides the finding. For example, /fido/in/base is a link whose parent
  // /fido/in is a spool, so it is reported whatever it points to. Prefixes whose parent cannot be
  // canonicalised are skipped.
  fs::path absolute = fs::absolute(resolvePath(path));
  fs::path prefix;
  for (const fs::path& part : absolute) {
    prefix /= part;
    if (!isSymbolicLink(prefix.string())) continue;
    std::optional<fs::path> parent = canonicalOf(prefix.parent_path().string());
    if (!parent) continue;
    for (const fs::path& spool : spools)
      if (liesWithin(*parent, spool)) return prefix.string();
  }
  return std::nullopt;
}

// An unset path is reported against ORVEX.CF itself and ends the check, since there is nothing on
// disk to look at.
void checkDirectory(CheckReport& report, const NeededDirectory& needed, const std::vector<fs::path>& spools) {
  if (needed.path.empty()) {
    addConfigFinding(report, configPath(configFileName), strprintf("the %s is not set", needed.label));
    return;
  }
  std::string path = resolvePath(needed.path);
  if (!isDirectory(path)) {
    // Something already at the path (fileSize reports it) or a link, including a dangling one,
    // means "not a directory", and mkdir would not help. Only when nothing is there is mkdir
    // offered as the repair.
    if (fileSize(path) || isSymbolicLink(path))
      addConfigFinding(report, path, strprintf("the %s is not a directory", needed.label));
    else
      addConfigFinding(report, path, strprintf("the %s does not exist", needed.label), "mkdir " + path);
    return;
  }
  // The access check and the link check are independent, so one directory can produce both
  // findings.
  if (!userMayAccess(path, accessRead | accessWrite | accessSearch))
    addConfigFinding(report, path, strprintf("the %s cannot be read and written by this user", needed.label),
                     "chown or chmod " + path);
  if (auto link = linkInsideSpool(path, spools))
    addConfigFinding(report, path,
                     strprintf("the %s is reached through the link %s inside a spool directory", needed.label,
                               link->c_str()),
                     "orvconf (give the real path)");
}

void checkDirectories(CheckReport& report) {
  std::vector<NeededDirectory> directories = neededDirectories();
  std::vector<fs::path> spools;
  // Spools are collected only from the first three entries, and only when they are set, exist and
  // canonicalise. A spool that is missing is reported by checkDirectory, but it does not widen the
  // link check.
  for (std::size_t i = 0; i < 3; ++i)  // net mail, inbound, outbound: written by the mailer and the tosser
    if (!directories[i].path.empty() && isDirectory(directories[i].path))
      if (auto canonical = canonicalOf(directories[i].path)) spools.push_back(*canonical);
  std::string logFile = fieldText(config().logFileName);
  // The log file directory is appended after the spools are gathered, so it is checked like the
  // others but is never a spool. A bare file name gives an empty directoryOf, which is checked as
  // ".".
  if (!logFile.empty()) directories.push_back({"log file directory", directoryOf(logFile).empty() ? "." : directoryOf(logFile)});
  for (const NeededDirectory& needed : directories) checkDirectory(report, needed, spools);
  // The log file itself is checked only when it already exists. A missing log file is left to the
  // directory check.
  if (!logFile.empty() && fileSize(logFile) && !userMayAccess(logFile, accessWrite))
    addConfigFinding(report, resolvePath(logFile), "the log file cannot be written by this user",
                     "chown or chmod " + resolvePath(logFile));
}

void checkFields(CheckReport& report) {
  const ConfigRecord& c = config();
  std::string where = configPath(configFileName);
  if (fieldText(c.sysopName).empty()) addConfigFinding(report, where, "the sysop name is not set");
  if (c.addresses[0].zone == 0) addConfigFinding(report, where, "the primary address is not set");
  // The bad board must be 1 to 200, while a net mail board may also be 0. The address index in the
  // message is zero-based, so the first address is reported as address 0.
  if (c.badBoard == 0 || c.badBoard > 200)
    addConfigFinding(report, where, strprintf("the bad message board is %u, not 1 to 200", unsigned{c.badBoard}));
  for (std::size_t i = 0; i < c.netmailBoards.size(); ++i)
    if (c.netmailBoards[i] > 200)
      addConfigFinding(report, where,
                       strprintf("the net mail board of address %zu is %u, not 0 to 200", i, unsigned{c.netmailBoards[i]}));
}

// orvconf saves through a temporary file beside the configuration; one left behind is a save
// that was killed (orvconf removes it on its next save).
void checkLeftoverSaves(CheckReport& report) {
  // An empty configDirectory means the current directory, both here and in checkLockFile.
  std::string directory = configDirectory().empty() ? "." : configDirectory();
  for (const InspectedEntry& entry : inspectDirectory(directory, ".ORVEX.*.new-*"))
    addConfigFinding(report, entry.path, "left by a save of orvconf that was cut off", "orvconf (removes it on its next save)");
}

void checkLockFile(CheckReport& report) {
  std::string lockPath = configPath(configLockFileName);
  // An existing lock file must be readable and writable. A missing one is a finding only when the
  // configuration directory cannot be written and searched.
  if (fileSize(lockPath)) {
    if (!userMayAccess(lockPath, accessRead | accessWrite))
      addConfigFinding(report, resolvePath(lockPath), "cannot be written by this user", "chown or chmod " + resolvePath(lockPath));
  } else {
    std::string directory = configDirectory().empty() ? "." : configDirectory();
    if (!userMayAccess(directory, accessWrite | accessSearch))
      addConfigFinding(report, resolvePath(lockPath), "missing, and the configuration directory cannot be written",
                       "chown or chmod " + directory);
  }
}

// The whole records of a configuration file, or nothing when it is missing. A torn tail is a
// finding.
template <class Decode>
auto readRecords(CheckReport& report, const char* name, std::size_t recordSize, Decode decode)
    -> std::optional<std::vector<decltype(decode(std::span<const std::uint8_t>{}))>> {
  std::string path = configPath(name);
  if (!fileSize(path)) return std::nullopt;
  auto bytes = readWholeFile(path);
  if (!bytes) {
    // An unreadable file returns nullopt like a missing one. In checkAreas, an unreadable ORVEX.AR
    // beside an existing ORVEX.AX therefore also yields "missing beside ORVEX.AX".
    addConfigFinding(report, resolvePath(path), "cannot be read", "chown or chmod " + resolvePath(path));
    return std::nullopt;
  }
  std::vector<decltype(decode(std::span<const std::uint8_t>{}))> records;
  std::size_t whole = bytes->size() / recordSize;
  for (std::size_t i = 0; i < whole; ++i) records.push_back(decode(std::span(*bytes).subspan(i * recordSize, recordSize)));
  if (bytes->size() % recordSize != 0)
    addConfigFinding(report, resolvePath(path),
                     strprintf("%zu bytes after the last whole record", bytes->size() % recordSize), "orvconf (save it again)");
  return records;
}

void checkAreas(CheckReport& report) {
  // Only whole records come back. If records were 100 bytes long, a 250-byte file would give two
  // records and a finding for the 50 bytes left over.
  auto records = readRecords(report, areasFileName, AreaRecord::size, decodeAreaRecord);
  auto entries = readRecords(report, areaIndexFileName, AreaIndexEntry::size, decodeAreaIndexEntry);
  std::string arPath = resolvePath(configPath(areasFileName));
  std::string axPath = resolvePath(configPath(areaIndexFileName));
  if (records && !entries) addConfigFinding(report, axPath, "missing beside ORVEX.AR", "orvconf (save the areas)");
  if (!records && entries) addConfigFinding(report, arPath, "missing beside ORVEX.AX", "orvconf (save the areas)");
  // Index entries are compared only when both files exist, and nothing further is checked without
  // ORVEX.AR.
  if (!records) return;
  if (entries) {
    for (std::size_t i = 0; i < entries->size(); ++i) {
      const AreaIndexEntry& entry = (*entries)[i];
      // Index record numbers are 1-based. With 3 area records, 0 and 4 are reported and 2 compares
      // against (*records)[1].
      if (entry.recordNumber == 0 || entry.recordNumber > records->size()) {
        addConfigFinding(report, recordOf(axPath, i + 1),
                         strprintf("names record %u of ORVEX.AR, which has %zu", unsigned{entry.recordNumber}, records->size()),
                         "orvconf (save the areas)");
        continue;
      }
      const AreaRecord& record = (*records)[entry.recordNumber - 1];
      if (fieldText(entry.areaName) != fieldText(record.areaName) || entry.board != record.board)
        addConfigFinding(report, recordOf(axPath, i + 1),
                         strprintf("says %s board %u, its record says %s board %u", fieldText(entry.areaName).c_str(),
                                   unsigned{entry.board}, fieldText(record.areaName).c_str(), unsigned{record.board}),
                         "orvconf (save the areas)");
    }
  }
  // Maps each board to the first active area that claimed it. A later active area with the same
  // board is reported against that first name. Board 0 and inactive areas never claim a board.
  std::map<unsigned, std::string> boardOwners;
  for (std::size_t i = 0; i < records->size(); ++i) {
    const AreaRecord& area = (*records)[i];
    if (area.isDeleted()) continue;
    std::string where = recordOf(arPath, i + 1) + " (" + fieldText(area.areaName) + ")";
    // A board above 200 is reported but still takes part in the ownership check below.
    if (area.board > 200) addConfigFinding(report, where, strprintf("board %u is not 1 to 200", unsigned{area.board}));
    if (area.board != 0 && area.isActive()) {
      auto [owner, added] = boardOwners.emplace(area.board, fieldText(area.areaName));
      if (!added)
        addConfigFinding(report, where, strprintf("board %u is also the board of %s", unsigned{area.board}, owner->second.c_str()));
    }
    // An export address that is all zero is passed over. One with zone 0 but any other part set is
    // reported.
    for (const FidoAddress& target : area.exports)
      if (target.zone == 0 && (target.net != 0 || target.node != 0 || target.point != 0))
        addConfigFinding(report, where, "exports to " + formatAddress(target) + ", which has zone 0");
  }
}

// Returns every decoded record, including those with zone 0 and duplicates, because the later
// checks skip zone 0 themselves. A missing or unreadable file gives an empty list.
std::vector<NodeRecord> checkNodes(CheckReport& report) {
  auto nodes = readRecords(report, nodesFileName, NodeRecord::size, decodeNodeRecord);
  if (!nodes) return {};
  std::string path = resolvePath(configPath(nodesFileName));
  std::set<std::tuple<unsigned, unsigned, unsigned, unsigned>> seen;
  for (std::size_t i = 0; i < nodes->size(); ++i) {
    const FidoAddress& address = (*nodes)[i].address;
    if (address.zone == 0) {
      addConfigFinding(report, recordOf(path, i + 1), "node " + formatAddress(address) + " has zone 0");
      continue;
    }
    // Duplicates are judged on all four address parts. The first occurrence is accepted and each
    // later one is reported.
    if (!seen.emplace(address.zone, address.net, address.node, address.point).second)
      addConfigFinding(report, recordOf(path, i + 1), "node " + formatAddress(address) + " is defined twice");
  }
  return *nodes;
}

// The compression programs orvout may start: the node records' choices, and the first program
// for mail routed to a system without a record.
void checkArchivers(CheckReport& report, const std::vector<NodeRecord>& nodes) {
  const ConfigRecord& c = config();
  // emplace keeps the first node recorded for an index, so each program is checked and reported
  // once, naming that node.
  std::map<unsigned, std::string> users;  // packer index -> the first node using it
  std::string ndPath = resolvePath(configPath(nodesFileName));
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const NodeRecord& node = nodes[i];
    if (node.address.zone == 0 || node.packer == noCompression) continue;
    // Packer indexes are zero-based, but the messages show them 1-based, so index 2 appears as
    // "compression program 3".
    if (node.packer >= c.packers.size()) {
      addConfigFinding(report, recordOf(ndPath, i + 1),
                       strprintf("node %s uses compression program %u, which does not exist",
                                 formatAddress(node.address).c_str(), node.packer + 1u));
      continue;
    }
    users.emplace(node.packer, formatAddress(node.address));
  }
  auto hasRecord = [&](const FidoAddress& via) {
    for (const NodeRecord& node : nodes)
      if (node.address == via) return true;
    return false;
  };
  for (const PackRoute& route : c.packRoutes)
    if (route.via.zone != 0 && !hasRecord(route.via)) users.emplace(0, formatAddress(route.via));
  for (const auto& [index, user] : users) {
    ArchiverCommand command = archiverCommand(static_cast<std::uint8_t>(index));
    std::string where = configPath(configFileName);
    // An empty program name and a program not found on PATH are separate findings, and only the
    // second offers installing it.
    if (command.program.empty())
      addConfigFinding(report, where, strprintf("compression program %u, used for %s, is empty", index + 1, user.c_str()));
    else if (!findProgram(command.program))
      addConfigFinding(report, where,
                       strprintf("compression program %u, used for %s: %s is not on PATH", index + 1, user.c_str(),
                                 command.program.c_str()),
                       "install " + command.program + " or orvconf");
  }
}

// A BinkleyTerm-style outbound keeps each other zone's mail in a directory of its own, which
// orvout makes beside the outbound when it first needs it.
void checkZoneDirectories(CheckReport& report, const std::vector<NodeRecord>& nodes) {
  const ConfigRecord& c = config();
  std::string outbound = fieldText(c.outboundPath);
  // Applies only with the BinkleyTerm option set and an existing outbound. A missing outbound is
  // already reported by checkDirectories.
  if (!(c.optionsA & options::binkleyEnvironment) || outbound.empty() || !isDirectory(outbound)) return;
  std::set<std::uint16_t> zones;
  for (const FidoAddress& address : c.addresses)
    if (address.zone != 0) zones.insert(address.zone);
  for (const NodeRecord& node : nodes)
    if (node.address.zone != 0) zones.insert(node.address.zone);
  for (std::uint16_t zone : zones) {
    // The directory name depends on the primary address's zone as well as the target zone. This
    // includes the primary zone itself, which is in the set.
    std::string directory = zoneOutboundDirectory(outbound, c.addresses[0].zone, zone);
    if (isDirectory(directory)) continue;
    // A missing zone directory that orvout could create is not a finding. Only a non-directory in
    // its place, or a parent that cannot be written and searched, is reported.
    if (fileIdentity(directory) || isSymbolicLink(directory))
      addConfigFinding(report, directory, strprintf("the outbound directory of zone %u is not a directory", unsigned{zone}),
                       "remove it");
    else if (std::string parent = directoryOf(directory); !userMayAccess(parent.empty() ? "." : parent, accessWrite | accessSearch))
      addConfigFinding(report, directory,
                       strprintf("the outbound directory of zone %u does not exist, and orvout cannot make it", unsigned{zone}),
                       "mkdir " + directory);
  }
}

}  // namespace

void checkConfiguration(CheckReport& report) {
  checkFields(report);
  checkDirectories(report);
  checkLockFile(report);
  checkLeftoverSaves(report);
  checkAreas(report);
  // The nodes are read here once and shared, so ORVEX.ND's own findings, such as a torn tail, are
  // added only once.
  std::vector<NodeRecord> nodes = checkNodes(report);
  checkArchivers(report, nodes);
  checkZoneDirectories(report, nodes);
}

}  // namespace orv

/*
 * Checks the spool directories that other programs share and writes every problem it sees into a
 * CheckReport. checkNetmailDirectory reads each *.MSG file in the configured net mail directory.
 * It reports files that are not regular, cannot be read, are too short or were left unfinished,
 * and it returns the canonical paths named by file-attach subjects. checkOutbound takes that set
 * and makes two passes over the outbound and its zone directories. The first pass reads flow files
 * to learn which files are announced, and the second checks busy flags, packets and bundles
 * against that knowledge. The attach set therefore has to be gathered before checkOutbound runs.
 */
#include "tools/check_spool.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/netmail_file.h"
#include "foundation/outbound_paths.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "packer/bundle_names.h"
#include "packer/flow_files.h"
#include "packer/packet_format.h"
#include "platform/clock.h"
#include "platform/inspection.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// A message without its closing NUL is still being written, unless its writer left it this long ago.
constexpr std::time_t incompleteMessageAge = 60 * 60;
// A mailer's session holds a busy flag for minutes; one this old was left by a mailer that died.
constexpr std::time_t staleBusyFlagAge = 3 * 60 * 60;

// Findings text for an entry's kind. Every kind other than directory or link, a regular file
// included, reads "not a regular file", so callers pass only non-regular kinds.
const char* kindText(InspectedEntry::Kind kind) {
  switch (kind) {
    case InspectedEntry::Kind::directory: return "a directory";
    case InspectedEntry::Kind::symbolicLink: return "a symbolic link";
    default: return "not a regular file";
  }
}

// Reads the whole file in one call; nullopt when it cannot be opened or the read falls short. An
// unknown size gives an empty buffer.
std::optional<std::vector<std::uint8_t>> readSpoolFile(const std::string& path) {
  File file = File::openSpoolFile(path, File::Mode::Read);
  if (!file.isOpen()) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.size().value_or(0)));
  if (!file.readExact(bytes)) return std::nullopt;
  return bytes;
}

// Canonical form used as a set key, so that an attach subject, a flow-file line and a directory
// entry naming one file compare equal. On any filesystem error the text is returned as given.
std::string canonicalText(const std::string& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(fs::absolute(resolvePath(path), error), error);
  return error ? path : resolved.string();
}

// The start of today, local time.
std::time_t startOfToday() {
  // Zeroing the clock fields of the local time gives local midnight. Open packets modified before
  // it are treated as left by an earlier day's run.
  std::tm fields = localTime(currentTime());
  fields.tm_hour = fields.tm_min = fields.tm_sec = 0;
  return makeLocalTime(fields);
}

// Every outbound finding goes under CheckPart::outbound.
void addOutboundFinding(CheckReport& report, std::string where, std::string what, std::string repair) {
  report.add(CheckPart::outbound, std::move(where), std::move(what), std::move(repair));
}

// The outbound and the zone directories beside it (name + "." + three hexadecimal digits).
std::vector<std::string> outboundDirectories(const std::string& outbound) {
  // The configured outbound always comes first in the list.
  std::vector<std::string> directories{resolvePath(outbound)};
  std::string base = directories.front();
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string name = fileNameOf(base);
  for (const InspectedEntry& entry : inspectDirectory(directoryOf(base), name + ".???")) {
    // Skips the name and its dot. Only a directory whose remaining characters are all hexadecimal
    // digits counts, so "out.002" is added and "out.bak" is not.
    std::string zone = entry.name.substr(name.size() + 1);
    if (entry.kind == InspectedEntry::Kind::directory &&
        std::all_of(zone.begin(), zone.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
      directories.push_back(entry.path);
  }
  return directories;
}

// A flow file name is eight characters, a dot, any flavour letter and "LO", compared in upper case
// (00010002.CLO). The *.?LO pattern alone would also let through names of other lengths.
bool isFlowFileName(const std::string& name) {
  std::string upper = upperCased(name);
  return upper.size() == 12 && upper.substr(8, 1) == "." && upper.substr(10) == "LO";
}

// Called only for *.OUT files whose size reaches a packet header. A failed read or a short file
// returns without a finding, because the caller judges size. At most one of the three findings is
// made.
void checkOpenPacket(CheckReport& report, const InspectedEntry& entry, std::time_t today) {
  std::optional<std::vector<std::uint8_t>> bytes = readSpoolFile(entry.path);
  if (!bytes || bytes->size() < PacketHeader::size) return;  // reported as too short
  std::optional<DecodedPacket> packet = decodePacket(*bytes);
  if (!packet)
    addOutboundFinding(report, entry.path, "ends inside a message (a write was cut off)",
                       "orvout (cuts it back to its last whole message)");
  else if (packet->terminated)
    addOutboundFinding(report, entry.path, "an open packet that already has its end bytes",
                       "orvout (removes them before it appends)");
  else if (entry.modified < today)
    addOutboundFinding(report, entry.path, "an open packet left by a run of an earlier day", repairWithOrvout);
}

}  // namespace

std::set<std::string> checkNetmailDirectory(CheckReport& report) {
  std::set<std::string> attached;
  std::string directory = fieldText(config().netmailPath);
  // An unset or missing directory gives no findings and an empty attach set.
  if (directory.empty() || !isDirectory(directory)) return attached;
  std::time_t now = currentTime();
  for (const InspectedEntry& entry : inspectDirectory(directory, "*.MSG")) {
    // Files each finding under the net mail part with the path of the current entry.
    auto add = [&](std::string what, std::string repair) {
      report.add(CheckPart::netmail, entry.path, std::move(what), std::move(repair));
    };
    if (entry.kind != InspectedEntry::Kind::regular) {
      add(kindText(entry.kind), "remove it (the programs pass it over)");
      continue;
    }
    std::optional<std::vector<std::uint8_t>> bytes = readSpoolFile(entry.path);
    if (!bytes) {
      add("cannot be read by this user", "chown or chmod " + entry.path);
      continue;
    }
    if (bytes->size() < StoredMessageHeader::size) {
      add(strprintf("%zu bytes, shorter than a message header (%zu)", bytes->size(), StoredMessageHeader::size),
          "remove it");
      continue;
    }
    StoredMessageHeader header = decodeStoredMessageHeader(*bytes);
    // The attach subject holds the file's path. It is recorded before the end check, so even an
    // unfinished message's attachment counts as announced.
    if (header.attribute & attr::fileAttached) attached.insert(canonicalText(fieldText(header.subject)));
    // Looks for the NUL only in the text behind the header.
    bool ended = std::find(bytes->begin() + StoredMessageHeader::size, bytes->end(), 0) != bytes->end();
    // A message with no closing NUL is reported only once it is an hour or more old. A file
    // modified thirty minutes ago passes silently.
    if (!ended && now - entry.modified >= incompleteMessageAge)
      add("its text has no closing NUL and its writer stopped over an hour ago",
          "finish or remove it by hand (it would travel cut short)");
  }
  return attached;
}

void checkOutbound(CheckReport& report, const std::set<std::string>& attachedFiles) {
  std::string outbound = fieldText(config().outboundPath);
  // An unset or missing outbound gives no findings.
  if (outbound.empty() || !isDirectory(outbound)) return;
  std::time_t now = currentTime();
  // Computed once, so every open packet is compared with the same midnight.
  std::time_t today = startOfToday();
  std::vector<std::string> directories = outboundDirectories(outbound);

  // Flow files first: the bundles they list are announced.
  std::set<std::string> announced = attachedFiles;
  // All flow files in all directories are read before any bundle is checked. A bundle in one zone
  // directory that a flow file in another names is then not reported.
  for (const std::string& directory : directories) {
    for (const InspectedEntry& entry : inspectDirectory(directory, "*.?LO")) {
      if (!isFlowFileName(entry.name)) continue;
      if (entry.kind != InspectedEntry::Kind::regular) {
        addOutboundFinding(report, entry.path, std::string(kindText(entry.kind)) + " in the place of a flow file",
                           "remove it");
        continue;
      }
      std::optional<std::vector<std::uint8_t>> bytes = readSpoolFile(entry.path);
      if (!bytes) {
        addOutboundFinding(report, entry.path, "cannot be read by this user", "chown or chmod " + entry.path);
        continue;
      }
      std::vector<FlowLine> lines = flowFileLines(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
      for (const FlowLine& line : lines) {
        // Lines the mailer has dealt with name files that may well be gone.
        if (line.prefix == '~' || line.prefix == '!') continue;
        // Inserted before the line is judged, so a line outside the outbound or naming a missing
        // file still counts as an announcement.
        announced.insert(canonicalText(line.path));
        if (!liesInOutbound(line.path, outbound))
          addOutboundFinding(report, entry.path, "a line names " + line.path + ", outside the outbound",
                             "remove the line");
        else if (!fileIdentity(line.path))
          addOutboundFinding(report, entry.path, "a line names " + line.path + ", which is gone",
                             "remove the line");
      }
    }
  }

  for (const std::string& directory : directories) {
    for (const InspectedEntry& entry : inspectDirectory(directory, "*")) {
      // With no dot, rfind gives npos, and npos + 1 wraps to 0, so the whole name is taken; the
      // next line clears it. "A.B.PKT" gives "PKT".
      std::string extension = upperCased(entry.name.substr(std::min(entry.name.size(), entry.name.rfind('.') + 1)));
      if (entry.name.find('.') == std::string::npos) extension.clear();
      bool packet = extension == "OUT" || extension == "PKT";
      // A bundle needs a day-code extension and an eight-character base name (dot at index 8).
      bool bundle = hasDayCodeExtension(entry.name) && entry.name.find('.') == 8;
      // Busy flags are judged by age alone, whatever their kind. The hours are truncated, so a
      // flag 3 h 59 min old is not yet reported.
      if (extension == "BSY") {
        if (now - entry.modified >= staleBusyFlagAge)
          addOutboundFinding(report, entry.path,
                             strprintf("a busy flag %lld hours old", static_cast<long long>((now - entry.modified) / 3600)),
                             "remove it when no mailer session runs");
        continue;
      }
      if (!packet && !bundle) continue;
      // A link or directory carrying a packet or bundle name is reported and checked no further.
      if (entry.kind != InspectedEntry::Kind::regular) {
        addOutboundFinding(report, entry.path, kindText(entry.kind), "remove it (the programs pass it over)");
        continue;
      }
      // An empty *.PKT is one the mailer sent and truncated; orvout removes it quietly.
      if (packet && entry.size < PacketHeader::size && (entry.size > 0 || extension == "OUT")) {
        // A short *.OUT is always reported, even when empty. A short *.PKT is reported only when
        // it holds some bytes.
        addOutboundFinding(report, entry.path,
                           entry.size == 0 ? std::string("an empty packet")
                                           : strprintf("%llu bytes, shorter than a packet header (%zu)",
                                                       static_cast<unsigned long long>(entry.size), PacketHeader::size),
                           extension == "OUT" ? "orvout (removes it)" : "orvout (renames it *.BAD)");
        continue;
      }
      // Only an empty *.PKT reaches here; it is skipped without a finding.
      if (packet && entry.size < PacketHeader::size) continue;
      // checkOpenPacket reads the file again and decodes it.
      if (extension == "OUT") checkOpenPacket(report, entry, today);
      // The day's sequence character is 1 to 9 or A to Z; anything else (left by older runs)
      // travels with an empty name or not at all.
      if (bundle && !std::isalnum(static_cast<unsigned char>(entry.name.back())))
        addOutboundFinding(report, entry.path, "a bundle name a mailer cannot send",
                           "rename it with a last character of 1 to 9 or A to Z, and its flow file line with it");
      // A bundle of 0 bytes was sent and truncated by the mailer; the next bundle name clears it.
      if (bundle && entry.size > 0 && !announced.count(canonicalText(entry.path)))
        addOutboundFinding(report, entry.path, "a bundle that no flow file or attach message names",
                           "add it to the node's flow file, or remove it");
    }
  }
}

}  // namespace orv

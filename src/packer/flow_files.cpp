/*
 * Implements the mailer handoff for a BinkleyTerm-style outbound: it names flow files and zone
 * directories, parses flow-file text, and lets FlowFileOutbound find, check and append bundle
 * lines. Every member function places the flow files in busyFlagDirectory(destination), so the
 * busy flag and the lines it guards share one directory. findPendingBundle and isAnnounced read
 * existing text through readText; attach appends one line, first adding a line feed when the
 * file's last line lacks one.
 */
#include "packer/flow_files.h"

#include "config/config_record.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/outbound_paths.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "packer/bundle_names.h"
#include "platform/files.h"

namespace orv {
namespace {

// Any status other than hold or crash gives the normal flavour F.
char flavourLetter(std::uint8_t status) {
  if (status == nodeStatus::hold) return 'H';
  if (status == nodeStatus::crash) return 'C';
  return 'F';
}

// Upper-case fields, four digits each: net 250, node 3 gives 00FA0003.
std::string netNodeHex(const FidoAddress& address) {
  return strprintf("%04X%04X", unsigned{address.net}, unsigned{address.node});
}

// True when the file does not end in a line feed, so that a line appended to it would run on
// from its last line.
bool lacksFinalLineFeed(const std::string& path) {
  File file = File::openSpoolFile(path, File::Mode::Read);
  std::optional<std::uint64_t> size = file.size();
  // A file that cannot be opened or is empty needs no line feed, so the appended line starts the
  // file cleanly.
  if (!file.isOpen() || !size || *size == 0) return false;
  char last = 0;
  // A failed seek or read also yields false, so no line feed is added.
  return file.seek(*size - 1) && file.readExact(&last, 1) && last != '\n';
}

// The text of a flow file; nothing of a link or other file that is no regular file.
std::string readText(const std::string& path) {
  File file = openSpoolFileOrLog(path, File::Mode::Read);
  std::optional<std::vector<std::uint8_t>> bytes;
  if (file.isOpen()) bytes = readWholeFile(file);
  // A file that is refused or cannot be read gives empty text, so callers see no lines.
  return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

}  // namespace

std::string zoneOutboundDirectory(const std::string& outboundDir, std::uint16_t mainZone, std::uint16_t zone) {
  if (zone == mainZone) return outboundDir;
  std::string base = outboundDir;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Example: '/fido/out/' with zone 33 (0x21) gives '/fido/out.021'.
  return resolvePath(base + strprintf(".%03X", unsigned{zone}));
}

std::string flowFileName(const FidoAddress& destination, std::uint8_t status) {
  return netNodeHex(destination) + "." + flavourLetter(status) + "LO";
}

std::optional<std::string> lastBundleInFlowFile(std::string_view text) {
  std::vector<std::string> lines = splitTextLines(text);
  // Scanning from the end returns the newest bundle line: lines '#/o/A.MO1' then '~/o/A.MO2' give
  // '/o/A.MO1', as the '~' line counts as sent.
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    std::string candidate = trimmed(*line);
    if (candidate.empty() || candidate[0] == '~' || candidate[0] == '!') continue;
    if (candidate[0] == '^' || candidate[0] == '#') candidate.erase(0, 1);
    // Only names whose extension begins with a day code count, so a packet listed as it is (.PKT)
    // is passed over.
    if (hasDayCodeExtension(fileNameOf(candidate))) return candidate;
  }
  return std::nullopt;
}

std::vector<FlowLine> flowFileLines(std::string_view text) {
  std::vector<FlowLine> lines;
  for (const std::string& line : splitTextLines(text)) {
    FlowLine flow{0, trimmed(line)};
    // Only one leading prefix character is taken off; a line that is nothing but a prefix becomes
    // empty and is dropped below, as blank lines are.
    if (!flow.path.empty() && std::string_view("^#~!-@").find(flow.path[0]) != std::string_view::npos) {
      flow.prefix = flow.path[0];
      flow.path.erase(0, 1);
    }
    if (!flow.path.empty()) lines.push_back(std::move(flow));
  }
  return lines;
}

std::vector<std::string> flowFilePaths(std::string_view text) {
  std::vector<std::string> paths;
  for (FlowLine& line : flowFileLines(text)) paths.push_back(std::move(line.path));
  return paths;
}

std::string FlowFileOutbound::busyFlagDirectory(const FidoAddress& destination) const {
  return zoneOutboundDirectory(outboundDir_, config().addresses[0].zone, destination.zone);
}

std::optional<std::string> FlowFileOutbound::findPendingBundle(const FidoAddress& destination) const {
  std::string pattern = joinPath(busyFlagDirectory(destination), netNodeHex(destination) + ".?LO");
  std::vector<FoundFile> flowFiles = findFileNames(pattern);
  // Only the first match, in whatever order findFileNames returns them, is read; the node's other
  // flavours are not looked at here.
  if (flowFiles.empty()) return std::nullopt;
  std::optional<std::string> bundle = lastBundleInFlowFile(readText(flowFiles.front().path));
  // A bundle path outside the outbound gives no pending bundle, so the caller chooses a new bundle
  // instead.
  if (bundle && !liesInOutbound(*bundle, outboundDir_)) {
    // Whoever wrote the line, no archiver is ever pointed outside the outbound.
    logMessage(logError, "%s names %s, which is not in the outbound directory: line left as it is",
               flowFiles.front().path.c_str(), bundle->c_str());
    return std::nullopt;
  }
  return bundle;
}

bool FlowFileOutbound::isAnnounced(const FidoAddress& destination, const std::string& path) const {
  // Every flavour is searched and paths are compared as exact strings, so the same file written
  // another way counts as not announced.
  for (const FoundFile& flowFile : findFileNames(joinPath(busyFlagDirectory(destination), netNodeHex(destination) + ".?LO")))
    for (const std::string& listed : flowFilePaths(readText(flowFile.path)))
      if (listed == path) return true;
  return false;
}

bool FlowFileOutbound::canAttach(const FidoAddress& destination, const std::string&, const NodeRecord& node) const {
  std::string flowFile = joinPath(busyFlagDirectory(destination), flowFileName(destination, node.status));
  // Opening for read only probes the file: a missing file has no refusal and passes, while a link
  // or other file that is not regular is refused.
  return openSpoolFileOrLog(flowFile, File::Mode::Read).refusal() == File::Refusal::none;
}

void FlowFileOutbound::attach(const FidoAddress&, const FidoAddress& destination, const std::string& path,
                              const NodeRecord& node, bool isBundle) {
  std::string flowFile = joinPath(busyFlagDirectory(destination), flowFileName(destination, node.status));
  // truncateWhenSent(isBundle) picks the prefix: '#' asks the mailer to truncate the file after
  // sending, '^' to delete it.
  char prefix = truncateWhenSent(isBundle) ? '#' : '^';
  // Example: a flow file ending in '...MO1' without a line feed gets '\n#path\n', so the new entry
  // does not run on from the old line.
  std::string line = (lacksFinalLineFeed(flowFile) ? "\n" : "") + std::string(1, prefix) + path + "\n";
  File file = File::openSpoolFile(flowFile, File::Mode::Append);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, flowFile);
  if (!file.writeAll(line) || !file.close()) fatalError(ErrorCode::writeFailed, flowFile);
}

}  // namespace orv

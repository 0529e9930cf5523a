#include "packer/bundle_names.h"

#include <algorithm>
#include <optional>
#include <set>

#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const dayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

}  // namespace

std::string dayCode(int weekday) { return dayCodes[((weekday % 7) + 7) % 7]; }

bool hasDayCodeExtension(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || fileName.size() - dot != 4) return false;
  std::string code = upperCased(fileName.substr(dot + 1, 2));
  for (const char* day : dayCodes)
    if (code == day) return true;
  return false;
}

std::string bundleBaseName(const FidoAddress& own, const FidoAddress& destination, bool arcmail06,
                           std::uint16_t capability) {
  unsigned netDiff = static_cast<unsigned>(own.net - destination.net);
  unsigned nodeDiff = static_cast<unsigned>(own.node - destination.node);
  bool nodes = own.point == 0 && destination.point == 0;
  if (nodes && (own.zone == destination.zone || (arcmail06 && capability == 0)))
    return strprintf("%04X%04X", netDiff & 0xFFFFu, nodeDiff & 0xFFFFu);
  unsigned zoneDiff = static_cast<unsigned>(own.zone - destination.zone);
  unsigned pointDiff = static_cast<unsigned>(own.point - destination.point);
  return strprintf("%01X%02X%02X%03X", zoneDiff & 0xFu, netDiff & 0xFFu, nodeDiff & 0xFFu, pointDiff & 0xFFFu);
}

namespace {

// The sequence characters a bundle name may end in, in order: every mailer can send these.
bool isSequenceCharacter(char c) { return (c >= '1' && c <= '9') || (c >= 'A' && c <= 'Z'); }

char nextSequenceCharacter(char c) { return c == '9' ? 'A' : static_cast<char>(c + 1); }

}  // namespace

BundleChoice chooseBundle(const std::string& directory, const std::string& baseName, const std::string& today) {
  char highest = 0;  // the highest sequence character of today's names, empty ones included
  std::set<char> inUse;
  struct Waiting {
    std::string path;
    std::int64_t modified = 0;
  };
  std::optional<Waiting> newest;  // the latest of today's bundles that still wait for the mailer
  // Only names that carry a day code are bundles: an empty flow file, busy flag or request
  // file that happens to share the eight digits is none of our business. Every kind of entry
  // takes its name, so a planted link never gets its name handed to an archiver; only an empty
  // regular file is a bundle the mailer has sent.
  for (const FoundFile& entry : findFileNames(joinPath(directory, baseName + ".???"))) {
    if (entry.name.size() != baseName.size() + 4 || !hasDayCodeExtension(entry.name)) continue;
    std::string extension = entry.name.substr(baseName.size() + 1);
    File file = File::openSpoolFile(entry.path, File::Mode::Read);
    bool sent = file.isOpen() && file.sizeWhenOpened() == 0;
    if (extension.compare(0, 2, today) != 0) {
      if (sent) removeFile(entry.path);
      continue;
    }
    char sequence = extension[2];
    highest = std::max(highest, sequence);
    if (sent) {
      removeFile(entry.path);
      continue;
    }
    inUse.insert(sequence);
    std::int64_t modified = file.identityWhenOpened().modifiedSeconds;
    if (file.isOpen() && (!newest || modified >= newest->modified)) newest = Waiting{entry.path, modified};
  }
  auto named = [&](char sequence) { return joinPath(directory, baseName + "." + today + sequence); };
  if (highest == 0) return {named('1'), false};
  char next = nextSequenceCharacter(highest);
  if (isSequenceCharacter(next)) return {named(next), false};
  // The day's names are used up: one the mailer has sent (gone or emptied) is free again.
  for (char c = '1'; c <= 'Z'; c = nextSequenceCharacter(c))
    if (!inUse.count(c)) return {named(c), false};
  // Nothing but links and the like hold the names: no bundle can be had today.
  if (!newest) return {std::string(), true};
  return {newest->path, true};
}

}  // namespace orv

#include "packer/bundle_names.h"

#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const dayCodes[7] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};

// A bundle the mailer has sent and truncated. A link or any other kind of entry is no bundle of
// ours to remove.
bool isSentBundle(const std::string& path) {
  File file = File::openSpoolFile(path, File::Mode::Read);
  return file.isOpen() && file.sizeWhenOpened() == 0;
}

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

std::string newBundlePath(const std::string& directory, const std::string& baseName, const std::string& today) {
  signed char sequence = '1';
  // Only names that carry a day code are bundles: an empty flow file, busy flag or request
  // file that happens to share the eight digits is none of our business.
  // Every kind of entry counts, so a planted link never gets its name handed to an archiver.
  for (const FoundFile& entry : findFileNames(joinPath(directory, baseName + ".???"))) {
    if (entry.name.size() != baseName.size() + 4 || !hasDayCodeExtension(entry.name)) continue;
    std::string extension = entry.name.substr(baseName.size() + 1);
    if (extension.compare(0, 2, today) != 0) {
      if (isSentBundle(entry.path)) removeFile(entry.path);
      continue;
    }
    auto taken = static_cast<signed char>(extension[2]);
    if (taken >= sequence) {
      sequence = static_cast<signed char>(taken + 1);
      if (sequence == ':') sequence = 'A';
    }
    if (isSentBundle(entry.path)) removeFile(entry.path);
  }
  return joinPath(directory, baseName + "." + today + static_cast<char>(sequence));
}

}  // namespace orv

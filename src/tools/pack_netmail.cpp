#include "tools/pack_netmail.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "platform/directory_listing.h"

namespace orv {
namespace {

struct NetmailFile {
  std::string name;  // as on disk, and after a rename the new name
  std::uint32_t oldNumber = 0;
  std::uint32_t newNumber = 0;
  bool renamed = false;  // its rename was tried (made or refused)
};

// The number of a name made of digits and ".MSG" in any case; none for any other name, which
// is left alone.
std::optional<std::uint32_t> numberOfName(const std::string& name) {
  std::size_t dot = name.find('.');
  if (dot == 0 || dot == std::string::npos || dot > 9 || !equalsNoCase(name.substr(dot), ".MSG")) return std::nullopt;
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < dot; ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    number = number * 10 + static_cast<std::uint32_t>(name[i] - '0');
  }
  return number;
}

// True for the name "<number>.MSG" written the way a new file of that number is named.
bool isPlainName(const std::string& name, std::uint32_t number) {
  return equalsNoCase(name, strprintf("%u.MSG", number));
}

// The new name keeps the case of the old one's extension: 12.msg becomes 3.msg.
std::string renamedName(const NetmailFile& file) {
  return strprintf("%u", file.newNumber) + file.name.substr(file.name.find('.'));
}

// The pointer names a number; afterwards it names the number of the name that file has now,
// whether it was renamed or kept its name. A number no file has becomes 0.
std::uint16_t pointerAfterRenames(std::uint16_t old, const std::vector<NetmailFile>& files) {
  auto first = std::find_if(files.begin(), files.end(), [&](const NetmailFile& f) { return f.oldNumber == old; });
  if (old == 0 || first == files.end()) return 0;
  std::uint32_t now = numberOfName(first->name).value_or(0);
  return now <= 0xFFFF ? static_cast<std::uint16_t>(now) : 0;
}

}  // namespace

NetmailRenumbering::NetmailRenumbering(std::string netmailDirectory)
    : directory_(std::move(netmailDirectory)), lastReadPath_(joinPath(directory_, "LASTREAD.BBS")) {
  if (!isRegularFile(lastReadPath_)) return;
  lastRead_ = File::open(lastReadPath_, File::Mode::ReadWrite);
  if (!lastRead_.isOpen()) fatalError(ErrorCode::openFailed, lastReadPath_);
}

void NetmailRenumbering::run() {
  DirectoryListing listing(directory_);
  std::vector<NetmailFile> files;
  std::vector<DirEntry> found = listing.files("*.MSG");
  if (!found.empty()) consoleOut("  Renumbering net mail messages   ");
  for (const DirEntry& entry : found) {
    if (auto number = numberOfName(entry.name)) files.push_back({entry.name, *number});
  }
  // Equal numbers (01.MSG and 1.MSG) keep the order of their names and get numbers of their own.
  std::stable_sort(files.begin(), files.end(),
                   [](const NetmailFile& a, const NetmailFile& b) { return a.oldNumber < b.oldNumber; });
  for (std::size_t i = 0; i < files.size(); ++i) files[i].newNumber = static_cast<std::uint32_t>(i + 1);

  // The file that holds the plain name "<k>.MSG" now, by k, so that it moves out of the way
  // before another file is renamed onto that name. Such a file's own new number is larger
  // than k whenever k is wanted earlier, so the chains end.
  auto holderOfName = [&](std::uint32_t number) -> NetmailFile* {
    for (auto it = std::lower_bound(files.begin(), files.end(), number,
                                    [](const NetmailFile& f, std::uint32_t n) { return f.oldNumber < n; });
         it != files.end() && it->oldNumber == number; ++it) {
      if (!it->renamed && isPlainName(it->name, number)) return &*it;
    }
    return nullptr;
  };
  auto renameOne = [&](NetmailFile& entry) {
    entry.renamed = true;
    std::string target = renamedName(entry);
    if (entry.name == target) return;
    // Never onto an existing name, in any case: a name held by something else stays as it is.
    if (listing.renameNoReplace(entry.name, target)) entry.name = target;
  };
  for (NetmailFile& entry : files) {
    consoleProgress(strprintf("%3u -> %3u\b\b\b\b\b\b\b\b\b\b", entry.oldNumber, entry.newNumber));
    std::vector<NetmailFile*> chain{&entry};
    while (!chain.back()->renamed) {
      NetmailFile* holder = holderOfName(chain.back()->newNumber);
      if (!holder || holder == chain.back() ||
          std::find(chain.begin(), chain.end(), holder) != chain.end()) {
        break;
      }
      chain.push_back(holder);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      if (!(*it)->renamed) renameOne(**it);
    }
  }

  if (lastRead_.isOpen()) {
    std::array<std::uint8_t, 2> bytes{};
    if (lastRead_.seek(0) && lastRead_.readExact(bytes)) {
      std::uint16_t now = pointerAfterRenames(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8), files);
      bytes = {static_cast<std::uint8_t>(now & 0xFF), static_cast<std::uint8_t>(now >> 8)};
      if (!lastRead_.seek(0) || !lastRead_.writeAll(bytes) || !lastRead_.close()) {
        fatalError(ErrorCode::writeFailed, lastReadPath_);
      }
    }
  }
  if (!found.empty()) consoleOut("\n");
}

}  // namespace orv

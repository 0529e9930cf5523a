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
#include "platform/files.h"

namespace orv {
namespace {

struct NetmailFile {
  std::string name;        // as on disk
  std::uint32_t oldNumber = 0;
  std::uint32_t newNumber = 0;
  bool renamed = false;
};

// The number of a name made of digits and ".MSG"; none for any other name, which is left
// alone.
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

void carryLastRead(const std::string& directory, const std::vector<NetmailFile>& files) {
  std::string path = joinPath(directory, "LASTREAD.BBS");
  if (!isRegularFile(path)) return;
  File file = File::open(path, File::Mode::ReadWrite);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, "LASTREAD.BBS");
  std::array<std::uint8_t, 2> bytes{};
  if (!file.readExact(bytes)) return;
  std::uint32_t old = bytes[0] | (bytes[1] << 8);
  std::uint32_t current = 0;
  for (const NetmailFile& entry : files) {
    if (entry.oldNumber == old) {
      current = entry.newNumber;
      break;
    }
  }
  bytes = {static_cast<std::uint8_t>(current & 0xFF), static_cast<std::uint8_t>(current >> 8)};
  if (!file.seek(0) || !file.writeAll(bytes)) fatalError(ErrorCode::writeFailed, "LASTREAD.BBS");
}

}  // namespace

void renumberNetmail(const std::string& netmailDirectory) {
  std::vector<DirEntry> found = findFiles(joinPath(netmailDirectory, "*.MSG"));
  if (found.empty()) return;
  consoleOut("  Renumbering net mail messages   ");
  std::vector<NetmailFile> files;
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
    std::string target = strprintf("%u.MSG", entry.newNumber);
    if (equalsNoCase(entry.name, target)) return;
    // Never onto an existing file: a name held by something else stays as it is.
    if (renameNoReplace(joinPath(netmailDirectory, entry.name), joinPath(netmailDirectory, target))) entry.name = target;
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
  carryLastRead(netmailDirectory, files);
  consoleOut("\n");
}

}  // namespace orv

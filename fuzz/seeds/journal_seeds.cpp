// Seeds of the journal target: the marker and work files that real PACK, SORT and KILL runs
// leave when a rename fails at each step of their swap, and markers planted by hand.
#include <array>

#include "msgbase/base_swap.h"
#include "msgbase/records.h"
#include "platform/fault_injection.h"
#include "seeds/corpus_writer.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"

namespace orv::fuzz {
namespace {

const std::array<std::string, 7> journalFiles = {swapMarkerFileName, overwriteSpillFileName, "MSGHDR.$$$",
                                                 "MSGTXT.$$$",       "MSGINFO.$$$",          "MSGIDX.$$$",
                                                 "MSGTOIDX.$$$"};

std::optional<Bytes> fileIfThere(const std::string& path) {
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return fileBytes(path);
  }
  return std::nullopt;
}

// The journal files a command leaves when the rename after `renamesBefore` successful ones fails.
std::optional<Bytes> interruptedSwap(const std::vector<std::string>& command, long renamesBefore) {
  FuzzSystem fuzz;
  writeHudsonBase(fuzz.system.baseDir(),
                  {{.board = 1, .subject = "Late", .date = "12-05-25", .text = "late\r"},
                   {.board = 2, .subject = "Gone", .date = "11-01-25", .msgAttr = messageAttr::deleted},
                   {.board = 1, .subject = "Early", .date = "10-01-25", .text = std::string(300, 'y') + "\r"}});
  injectFault(InjectedFault::renameFails, 1, renamesBefore);
  int status = fuzz.orvtools(command);
  injectFault(InjectedFault::renameFails, 0);
  if (status == 0) return std::nullopt;
  std::vector<std::optional<Bytes>> parts;
  for (const std::string& name : journalFiles) parts.push_back(fileIfThere(fuzz.baseFile(name)));
  if (!parts[0]) return std::nullopt;
  return joinParts(parts);
}

void journalSeeds(CorpusWriter& corpus) {
  const std::vector<std::vector<std::string>> commands = {{"PACK", "/B"}, {"SORT"}, {"KILL", "/B2", "/N0"}};
  for (const auto& command : commands) {
    for (long renames = 1; renames <= 4; ++renames) {
      if (std::optional<Bytes> input = interruptedSwap(command, renames))
        corpus.add("swap_marker", command[0] + "-rename" + std::to_string(renames), *input);
    }
  }
  // Markers planted by another user of the base directory, naming files outside it.
  auto planted = [](const std::string& marker) {
    return joinParts({Bytes(marker.begin(), marker.end()), std::nullopt, Bytes{1, 2, 3}});
  };
  corpus.add("swap_marker", "planted-remove",
             planted("ORVTOOLS BASE SWAP\nCOMMAND PACK\nREMOVE ../outside.txt\nEND\n"));
  corpus.add("swap_marker", "planted-file",
             planted("ORVTOOLS BASE SWAP\nCOMMAND PACK\nFILE ../outside.txt MSGHDR.$$$ - 1 2 3 1 2 3 4 5\nEND\n"));
}

SeedRegistration registration(journalSeeds);

}  // namespace
}  // namespace orv::fuzz

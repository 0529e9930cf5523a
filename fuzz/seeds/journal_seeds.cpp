// Seeds of the journal target: the marker and work files that real PACK, SORT and KILL runs
// leave when they die at a file change of their commit (a child process is killed there), one
// per command and state of the marker, and markers planted by another user of the directory.
#include <sys/wait.h>
#include <unistd.h>

#include <set>

#include "msgbase/records.h"
#include "platform/fault_injection.h"
#include "seeds/corpus_writer.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"
#include "support/journal_files.h"

namespace orv::fuzz {
namespace {

// The journal files a command leaves when it dies at its `changes`-th file change; nothing
// when it finished or left no marker.
std::optional<std::pair<SwapState, Bytes>> interruptedRun(const std::vector<std::string>& command, long changes) {
  FuzzSystem fuzz;
  writeHudsonBase(fuzz.system.baseDir(),
                  {{.board = 1, .subject = "Late", .date = "12-05-25", .text = "late\r"},
                   {.board = 2, .subject = "Gone", .date = "11-01-25", .msgAttr = messageAttr::deleted},
                   {.board = 1, .subject = "Early", .date = "10-01-25", .text = std::string(300, 'y') + "\r"}});
  writeUsers(fuzz.system.baseDir(), {makeUser("Joe Sysop", 3)});
  pid_t child = fork();
  if (child == 0) {
    killAfterFileChanges(changes);
    fuzz.orvtools(command);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFSIGNALED(status)) return std::nullopt;
  std::vector<std::optional<Bytes>> parts;
  for (const std::string& name : journalFileNames()) parts.push_back(fileBytesIfThere(fuzz.baseFile(name)));
  if (!parts[0]) return std::nullopt;
  std::optional<SwapMarker> marker = parseSwapMarker(asText(*parts[0]));
  if (!marker) return std::nullopt;
  Bytes input{0};
  Bytes joined = joinParts(parts);
  input.insert(input.end(), joined.begin(), joined.end());
  return std::make_pair(marker->state, input);
}

void journalSeeds(CorpusWriter& corpus) {
  const std::vector<std::vector<std::string>> commands = {{"PACK", "/B"}, {"SORT"}, {"KILL", "/B2", "/N0"}};
  const char* stateNames[] = {"ready", "writing", "done"};
  for (const auto& command : commands) {
    std::set<SwapState> found;
    for (long changes = 1; changes <= 60 && found.size() < 3; ++changes) {
      std::optional<std::pair<SwapState, Bytes>> run = interruptedRun(command, changes);
      if (!run || !found.insert(run->first).second) continue;
      corpus.add("swap_marker", command[0] + "-" + stateNames[static_cast<int>(run->first)], run->second);
    }
  }
  // Markers planted by another user of the base directory, naming a file outside it; the
  // second also puts a link at a work name.
  auto planted = [](std::uint8_t link, const std::string& marker) {
    Bytes input{link};
    Bytes joined = joinParts({Bytes(marker.begin(), marker.end()), std::nullopt, Bytes{1, 2, 3}});
    input.insert(input.end(), joined.begin(), joined.end());
    return input;
  };
  corpus.add("swap_marker", "planted-remove",
             planted(0, "ORVTOOLS BASE SWAP\nCOMMAND PACK\nREMOVE ../outside.txt\nEND\n"));
  corpus.add("swap_marker", "planted-file-and-link",
             planted(1, "ORVTOOLS BASE SWAP\nCOMMAND PACK\nFILE ../outside.txt 1 2 3 NONE\nEND\nWRITING\n"));
}

SeedRegistration registration(journalSeeds);

}  // namespace
}  // namespace orv::fuzz

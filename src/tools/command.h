#pragma once
// What the dispatcher hands every orvtools command.
#include <string>
#include <vector>

namespace orv {

struct CommandContext {
  std::string word;                   // the command word as the user typed it
  std::vector<std::string> switches;  // the arguments behind the command word; none when chained
  bool userCommand = true;            // false when run as a follow-up of another command
};

// Each command returns its result; MOVE and SORT return non-zero when they changed the base.
using CommandFunction = int (*)(const CommandContext&);

int runCheck(const CommandContext&);
int runImport(const CommandContext&);
int runIndex(const CommandContext&);
int runKill(const CommandContext&);
int runLink(const CommandContext&);
int runMove(const CommandContext&);
int runNolink(const CommandContext&);
int runNotify(const CommandContext&);
int runPack(const CommandContext&);
int runPost(const CommandContext&);
int runRecover(const CommandContext&);
int runSend(const CommandContext&);
int runSort(const CommandContext&);
int runStat(const CommandContext&);

}  // namespace orv

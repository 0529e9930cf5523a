#pragma once
#include <string>
#include <vector>

#include "tools/command.h"

namespace orv {

// The commands; tests hand the dispatcher a set of their own.
struct CommandSet {
  CommandFunction importMail, index, kill, link, move, nolink, notify, pack, post, recover, send, sort, stat, check;
};
const CommandSet& builtInCommands();

// The whole orvtools run for an argument vector (program name first); returns the exit status.
int orvtoolsMain(const std::vector<std::string>& argv, const CommandSet& commands = builtInCommands());

// The command that the first argument selects, or nullptr (the command list).
CommandFunction selectCommand(const std::string& firstArgument, const CommandSet& commands = builtInCommands());

void printHelp();
// "\nThe %s command takes no parameters\n\n", then the end of the program: status 0 when the
// first argument asked for help ("/?"), 243 for anything else given to a command that takes nothing.
[[noreturn]] void printNoParameters(const char* commandWord, const std::string& firstArgument);

}  // namespace orv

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

// The command that the first argument selects, or nullptr (help).
CommandFunction selectCommand(const std::string& firstArgument, const CommandSet& commands = builtInCommands());

void printHelp();
// "\nThe %s command takes no parameters\n\n"
void printNoParameters(const char* commandWord);

}  // namespace orv

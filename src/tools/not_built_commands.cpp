// Commands that this build does not have yet. Each says so and ends the program with status 1
// before ORVEX.CF is written back.
#include "foundation/errors.h"
#include "foundation/format.h"
#include "platform/console.h"
#include "tools/command.h"

namespace orv {
namespace {
[[noreturn]] void notAvailable(const char* word) {
  consoleOut(strprintf("The %s command is not available in this build.\n", word));
  throw ProgramExit{1};
}
}  // namespace

int runKill(const CommandContext&) { notAvailable("KILL"); }
int runMove(const CommandContext&) { notAvailable("MOVE"); }
int runRecover(const CommandContext&) { notAvailable("RECOVER"); }

}  // namespace orv

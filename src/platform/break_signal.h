#pragma once
// Ctrl-C (SIGINT) does not end the program: it only sets the break flag that loops poll.
namespace orv {

void installBreakHandler();
bool breakFlag();
void setBreakFlag(bool raised);

}  // namespace orv

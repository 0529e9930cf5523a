#pragma once
// A crash point for tests that prove a command survives being killed: after a number of
// changes to files (writes, truncations, creations, renames, removals) the process kills
// itself with SIGKILL, as a power cut or `kill -9` would. Off unless a test arms it.

namespace orv {

// Arms the countdown: the `count`-th change from now is not made and the process dies
// instead. 0 disarms it.
void killAfterFileChanges(long count);

// Called by the file layer before each change.
void noteFileChange();

}  // namespace orv

#pragma once
// SIGHUP and SIGTERM for the full-screen program: the handlers only note the signal. A
// blocking key read is interrupted (no SA_RESTART), and the program gives the terminal back
// and ends in order instead of dying with it in raw mode, or answering keys that never come.
namespace orv {

void installHangUpHandlers();
// The signal caught (SIGHUP or SIGTERM), or 0.
int hangUpSignal();
void clearHangUpSignal();

}  // namespace orv

/*
 * Sets a flag on SIGINT instead of ending the program; SA_RESTART restarts interrupted system
 * calls, and setBreakFlag raises or clears the flag by hand.
 */
#include "platform/break_signal.h"

#include <csignal>

namespace orv {
namespace {
volatile std::sig_atomic_t breakRaised = 0;

extern "C" void onBreak(int) { breakRaised = 1; }
}  // namespace

void installBreakHandler() {
  struct sigaction action {};
  action.sa_handler = onBreak;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
}

bool breakFlag() { return breakRaised != 0; }

void setBreakFlag(bool raised) { breakRaised = raised ? 1 : 0; }

}  // namespace orv

#include "platform/hangup_signal.h"

#include <csignal>

namespace orv {
namespace {
volatile std::sig_atomic_t caughtSignal = 0;

extern "C" void onHangUp(int signal) { caughtSignal = signal; }
}  // namespace

void installHangUpHandlers() {
  struct sigaction action {};
  action.sa_handler = onHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
  sigaction(SIGHUP, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int hangUpSignal() { return caughtSignal; }

void clearHangUpSignal() { caughtSignal = 0; }

}  // namespace orv

/*
 * Forks a child armed to die at the given file change, runs orvtools in it and maps the wait
 * status to a KilledRun.
 */
#include "support/killed_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fault_injection.h"

namespace orv {

KilledRun runOrvtoolsKilledAt(const SampleSystem& system, long changes, const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    killAfterFileChanges(changes);
    _exit(system.orvtools(args).status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Only SIGKILL counts as killed. Other signals and nonzero exits are recorded as failures.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return KilledRun::killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return KilledRun::finished;
  ADD_FAILURE() << "orvtools ended with wait status " << status;
  return KilledRun::failed;
}

}  // namespace orv

/*
 * Saves and restores the files of the base directory around orvtools runs that are forked to die
 * at a chosen file change, and sorts each run by how it ended. A test reads the files, runs, puts
 * them back and repeats.
 */
#include "support/crash_runs.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/fault_injection.h"
#include "platform/files.h"

namespace orv {

KilledRun runOrvtoolsKilledAt(const SampleSystem& system, long changes, const std::vector<std::string>& args) {
  pid_t child = fork();
  // The child arms the kill hook before orvtools starts, so only this run's changes are counted.
  // _exit skips atexit handlers and stdio flushing that the child inherited from the test process.
  if (child == 0) {
    killAfterFileChanges(changes);
    _exit(system.orvtools(args).status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return KilledRun::killed;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return KilledRun::finished;
  ADD_FAILURE() << "orvtools ended with wait status " << status;
  return KilledRun::failed;
}

BaseFiles readBaseFiles(const SampleSystem& system, const std::vector<std::string>& names) {
  BaseFiles files;
  for (const std::string& name : names) {
    if (system.dir.exists("msgbase/" + name)) files[name] = system.dir.readFile("msgbase/" + name);
  }
  return files;
}

void restoreBaseFiles(const SampleSystem& system, const BaseFiles& files) {
  // Removing every file first means that work files a killed run left behind do not outlive the
  // restore.
  for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) removeFile(entry.path);
  for (const auto& [name, bytes] : files) system.dir.writeFile("msgbase/" + name, bytes);
}

}  // namespace orv

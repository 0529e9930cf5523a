/*
 * Helpers for tests of the message base under msgbase. They take snapshots of its files as a map
 * from name to contents, and build an expected snapshot by writing a Hudson base into a temporary
 * directory. They also compare snapshots both ways, restore a snapshot, and run orvtools in a
 * forked child that is killed after a given number of file changes. A test snapshots the base,
 * runs or kills the tool, and then compares or restores.
 */
#include "support/base_snapshots.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "platform/fault_injection.h"
#include "platform/files.h"

namespace orv {

// Names that are not present are left out of the map rather than stored empty, so expectSameFiles
// sees them as missing.
BaseFiles snapshotBase(const SampleSystem& system, const std::vector<std::string>& names) {
  BaseFiles files;
  for (const std::string& name : names) {
    if (system.dir.exists("msgbase/" + name)) files[name] = system.dir.readFile("msgbase/" + name);
  }
  return files;
}

namespace {
const std::vector<std::string> fiveBaseFiles = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
}  // namespace

BaseFiles baseFilesOf(const std::vector<BaseMessage>& messages) {
  TempDir dir;
  writeHudsonBase(dir.path(), messages);
  BaseFiles files;
  for (const std::string& name : fiveBaseFiles) files[name] = dir.readFile(name);
  return files;
}

BaseFiles currentBaseFiles(const SampleSystem& system) { return snapshotBase(system, fiveBaseFiles); }

// Checks both ways: each wanted file must match, and any file in now that is not wanted is
// reported.
void expectSameFiles(const BaseFiles& now, const BaseFiles& want) {
  for (const auto& [name, bytes] : want) EXPECT_EQ(pickFile(now, name), bytes) << name;
  for (const auto& [name, bytes] : now) EXPECT_TRUE(want.contains(name)) << name << " is not expected";
}

void restoreBase(const SampleSystem& system, const BaseFiles& files) {
  // Every file in the base directory is removed first, so files outside the snapshot do not
  // survive.
  for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) removeFile(entry.path);
  for (const auto& [name, bytes] : files) system.dir.writeFile("msgbase/" + name, bytes);
}

std::string pickFile(const BaseFiles& files, const std::string& name) {
  auto it = files.find(name);
  // An absent file compares as the text "(missing)", so a mismatch names it.
  return it == files.end() ? "(missing)" : it->second;
}

std::vector<std::string> filesOutside(const SampleSystem& system, const BaseFiles& files) {
  std::vector<std::string> left;
  for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) {
    if (!files.contains(entry.name)) left.push_back(entry.name);
  }
  return left;
}

// Returns true when the child was killed by SIGKILL. Returns false when orvtools finished before
// that many changes, in which case its exit status must be 0.
bool runOrvtoolsKilledAt(const SampleSystem& system, long changes, const std::vector<std::string>& args) {
  pid_t child = fork();
  if (child == 0) {
    // Armed only in the child, so the parent process is never killed.
    killAfterFileChanges(changes);
    _exit(system.orvtools(args).status);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    EXPECT_EQ(WEXITSTATUS(status), 0);
    return false;
  }
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  return true;
}

}  // namespace orv

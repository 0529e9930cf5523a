/*
 * Reads environment values and the working directory, and runs other programs. runProgram lets the
 * child share the console; runProgramCollectingOutput reads its output and error through one pipe
 * and passes them on line by line. Both wait for the child and return its exit status, or -1 when
 * it cannot be started or does not exit normally.
 */
#include "platform/environment.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace orv {

std::optional<std::string> getEnv(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

std::string currentDirectory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

long currentProcessId() { return static_cast<long>(getpid()); }

namespace {

std::vector<char*> argumentVector(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // posix_spawnp needs the argument list ended by a null pointer; the pointers point into argv,
  // which must outlive the spawn.
  args.push_back(nullptr);
  return args;
}

int waitForChild(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Splits what arrives into lines for the caller.
class LineCollector {
 public:
  explicit LineCollector(const std::function<void(std::string_view)>& onLine) : onLine_(onLine) {}
  void add(const char* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      // Empty lines are never passed on, so a CR LF pair ends one line, not two.
      if (bytes[i] == '\n' || bytes[i] == '\r') {
        flush();
      } else {
        line_ += bytes[i];
        // Longer lines are passed on in pieces of 4096 bytes.
        if (line_.size() >= maxLine) flush();
      }
    }
  }
  void flush() {
    if (!line_.empty()) onLine_(line_);
    line_.clear();
  }

 private:
  static constexpr std::size_t maxLine = 4096;
  // Only a reference is held: the callback must outlive the collector.
  const std::function<void(std::string_view)>& onLine_;
  std::string line_;
};

}  // namespace

int runProgram(const std::vector<std::string>& argv) {
  if (argv.empty()) return -1;
  std::vector<char*> args = argumentVector(argv);
  // What we printed so far comes before anything the program prints.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t child = 0;
  if (posix_spawnp(&child, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  return waitForChild(child);
}

int runProgramCollectingOutput(const std::vector<std::string>& argv,
                               const std::function<void(std::string_view line)>& onLine) {
  if (argv.empty()) return -1;
  std::vector<char*> args = argumentVector(argv);
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child reads from /dev/null so it cannot wait on the terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 2);
  pid_t child = 0;
  int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close, or read would never see end of file.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return -1;
  }
  LineCollector lines(onLine);
  char chunk[4096];
  for (;;) {
    ssize_t got = read(pipeEnds[0], chunk, sizeof chunk);
    if (got > 0) lines.add(chunk, static_cast<std::size_t>(got));
    else if (got < 0 && errno == EINTR) continue;
    else break;
  }
  // Passes on a last line that ended without CR or LF.
  lines.flush();
  close(pipeEnds[0]);
  return waitForChild(child);
}

}  // namespace orv

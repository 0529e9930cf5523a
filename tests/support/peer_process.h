#pragma once
// A real program from another package (a mailer, a tosser) run beside the tests: started in a
// process group of its own with no terminal (stdin from /dev/null, output to a file), and
// stopped with that whole group when the object goes, also when a test fails half-way.
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace orv {

class PeerProcess {
 public:
  // Starts argv[0] (a path) in directory cwd; stdout and stderr go to logPath.
  PeerProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::string& logPath);
  ~PeerProcess();  // stop()
  PeerProcess(const PeerProcess&) = delete;
  PeerProcess& operator=(const PeerProcess&) = delete;

  // Waits up to the given seconds for the program to end by itself: its exit status, or -1
  // when it had to be stopped (timeout or signal).
  int wait(double seconds);
  // Ends the program and everything it started (SIGTERM, then SIGKILL after a second).
  void stop();
  bool running() const { return pid_ > 0; }

 private:
  bool reap(bool block, int& status);
  pid_t pid_ = -1;
};

// The first of the paths that is an executable file, or "" when none is.
std::string findProgram(std::initializer_list<const char*> paths);
// A TCP port on 127.0.0.1 that nothing listens on right now.
int freeLoopbackPort();
// True once something listens on the TCP port, polling for up to the given seconds.
bool waitForListener(int port, double seconds);

}  // namespace orv

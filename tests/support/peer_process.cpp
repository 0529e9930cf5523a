/*
 * Runs an outside program as a child in a process group of its own, with stdin from /dev/null and
 * stdout and stderr appended to a log, and ends that whole group later. reap() collects the child
 * once with waitpid. wait() and stop() both poll it every 10 ms, then send SIGKILL to the group
 * and set pid_ to -1, so later calls return at once. The free helpers find an executable, pick a
 * free loopback port and poll the kernel's TCP tables until something listens on a port.
 */
#include "support/peer_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace orv {
namespace {

// Uses the steady clock, so changes to the wall clock do not shorten or stretch a timeout.
double secondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Builds the IPv4 loopback address in network byte order; port 0 lets bind() choose a free port.
sockaddr_in loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

PeerProcess::PeerProcess(const std::vector<std::string>& argv, const std::string& cwd, const std::string& logPath) {
  std::vector<char*> args;
  // The pointers point into argv's strings, which stay alive in the child until execv replaces it.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // execv needs the list to end with a null pointer.
  args.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    // The child leads its own group, so kill(-pid_) reaches it and everything it starts.
    setpgid(0, 0);
    int in = open("/dev/null", O_RDONLY);
    int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // Exit code 126 means the setup failed and 127 means execv failed; wait() returns both as
    // ordinary exit statuses.
    if (in < 0 || out < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(out, 2);
    execv(args[0], args.data());
    _exit(127);
  }
  // When fork fails, pid_ stays negative, so running() is false and wait() and stop() do nothing.
  if (pid_ > 0) setpgid(pid_, pid_);  // also from here, so the group exists before any stop()
}

PeerProcess::~PeerProcess() { stop(); }

// Returns true when the child was collected, and also when waitpid fails for another reason than
// EINTR, so the callers' loops always end. Without blocking, a result of 0 means the child still
// runs, and this returns false.
bool PeerProcess::reap(bool block, int& status) {
  pid_t done;
  do {
    done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  } while (done < 0 && errno == EINTR);
  return done == pid_ || done < 0;
}

// Example: with seconds = 0.5 this polls about 50 times at 10 ms apart before it falls back to
// stop().
int PeerProcess::wait(double seconds) {
  if (pid_ <= 0) return -1;
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (!reap(false, status)) {
    if (secondsSince(start) > seconds) {
      stop();
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid_, SIGKILL);  // anything it left running in its group
  pid_ = -1;
  // A child ended by a signal also gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PeerProcess::stop() {
  if (pid_ <= 0) return;
  // The negative pid sends the signal to the whole process group.
  kill(-pid_, SIGTERM);
  auto start = std::chrono::steady_clock::now();
  int status = 0;
  while (!reap(false, status)) {
    // The group gets one second to end after SIGTERM; then SIGKILL and a blocking reap collect the
    // child.
    if (secondsSince(start) > 1.0) {
      kill(-pid_, SIGKILL);
      reap(true, status);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid_, SIGKILL);
  pid_ = -1;
}

// Paths are tried in the order given.
std::string findProgram(std::initializer_list<const char*> paths) {
  for (const char* path : paths)
    if (access(path, X_OK) == 0) return path;
  return "";
}

// The kernel picks the port at bind(); the socket is closed again, so the caller can bind the port
// itself later.
int freeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  if (s < 0) return -1;
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  // Stays -1 when bind() or getsockname() fails.
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

bool waitForListener(int port, double seconds) {
  // The kernel's table of TCP sockets shows a listener without connecting to it (IPv4 and IPv6).
  char wanted[8];
  // The local address column ends in the port as four hex digits, for example port 8080 gives
  // ":1F90".
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  auto start = std::chrono::steady_clock::now();
  // The do-while scans the tables at least once, even when seconds is 0.
  do {
    // Both tables are read because the listener may be bound to IPv4 or IPv6.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
      std::ifstream in(table);
      std::string line;
      std::getline(in, line);  // the column titles
      while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is the kernel's hex code for LISTEN; the size check keeps compare() inside the
        // string.
        if (state == "0A" && local.size() > 5 && local.compare(local.size() - 5, 5, wanted) == 0) return true;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (secondsSince(start) < seconds);
  return false;
}

}  // namespace orv

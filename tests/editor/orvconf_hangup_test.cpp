// The real orvconf on a pseudo-terminal: a terminal that goes away, SIGHUP and SIGTERM end it
// in order, with the terminal given back and nothing written.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv::editor {
namespace {

// orvconf started on the slave side of a fresh pseudo-terminal of 80x25, which is not its
// controlling terminal: closing the master side hangs the terminal up without a signal.
class OrvconfOnTerminal {
 public:
  explicit OrvconfOnTerminal(const TempDir& dir) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master_, TIOCSWINSZ, &size);
    std::string slave = ptsname(master_);
    std::string program = std::string(ORV_BUILD_DIR) + "/orvconf";
    std::string orvex = dir.path();
    pid_ = fork();
    if (pid_ == 0) {
      close(master_);  // or the terminal never hangs up
      int fd = open(slave.c_str(), O_RDWR | O_NOCTTY);
      dup2(fd, 0);
      dup2(fd, 1);
      dup2(fd, 2);
      setenv("TERM", "xterm", 1);
      setenv("ORVEX", orvex.c_str(), 1);
      unsetenv("FD");
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
  }
  ~OrvconfOnTerminal() {
    if (pid_ > 0 && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    closeTerminal();
  }

  bool started() const { return pid_ > 0; }
  // Reads what the program draws until `text` appears; false after ten seconds.
  bool waitForText(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd input{master_, POLLIN, 0};
      if (poll(&input, 1, 100) <= 0) continue;
      char chunk[4096];
      ssize_t got = read(master_, chunk, sizeof chunk);
      if (got <= 0) return false;
      screen_.append(chunk, static_cast<std::size_t>(got));
    }
    return true;
  }
  void type(const std::string& keys) { (void)!write(master_, keys.data(), keys.size()); }
  void signal(int number) { kill(pid_, number); }
  void closeTerminal() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }
  // The modes of the terminal as the program left them.
  bool terminalIsCooked() {
    termios modes{};
    return tcgetattr(master_, &modes) == 0 && (modes.c_lflag & ICANON) != 0 && (modes.c_lflag & ECHO) != 0;
  }
  // The exit status, or -1 when the program did not end by itself within ten seconds.
  int exitStatus() {
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
      }
      usleep(100 * 1000);
    }
    return -1;
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::string screen_;
};

TEST(OrvconfHangUp, EndsInOrderWithoutWriting) {
  ASSERT_TRUE(isRegularFile(std::string(ORV_BUILD_DIR) + "/orvconf"));
  struct Case {
    const char* how;
    int signal;  // 0: the terminal goes away
    int status;
  };
  for (const Case& c : {Case{"terminal gone", 0, 129}, Case{"SIGHUP", SIGHUP, 129}, Case{"SIGTERM", SIGTERM, 143}}) {
    SCOPED_TRACE(c.how);
    TempDir dir;
    OrvconfOnTerminal orvconf(dir);
    if (!orvconf.started()) GTEST_SKIP() << "no pseudo-terminals here";
    ASSERT_TRUE(orvconf.waitForText("Version 1.21"));
    orvconf.type("\r");  // ends the title box
    ASSERT_TRUE(orvconf.waitForText("eneral configuration"));
    if (c.signal == 0) {
      orvconf.closeTerminal();
    } else {
      orvconf.signal(c.signal);
    }
    EXPECT_EQ(orvconf.exitStatus(), c.status);
    if (c.signal != 0) {
      EXPECT_TRUE(orvconf.terminalIsCooked());
    }
    EXPECT_FALSE(dir.exists("ORVEX.CF"));
  }
}

}  // namespace
}  // namespace orv::editor

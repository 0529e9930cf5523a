// Runs the real orvconf on a pseudo-terminal that claims to be an xterm with 256 colours, and
// reads what it sends: the VGA colours are set at start and the terminal's own palette is
// reset at exit.
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv::editor {
namespace {

class PtyRun {
 public:
  explicit PtyRun(const std::string& configDir) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      std::string orvex = "ORVEX=" + configDir;
      char* const env[] = {const_cast<char*>("TERM=xterm-256color"), const_cast<char*>("LC_ALL=C"),
                           const_cast<char*>(orvex.c_str()), nullptr};
      std::string program = std::string(ORV_BUILD_DIR) + "/orvconf";
      char* const argv[] = {program.data(), nullptr};
      execve(program.c_str(), argv, env);
      _exit(127);
    }
  }
  ~PtyRun() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
  }
  bool started() const { return pid_ > 0; }

  // Reads until the output holds the text, the program ends, or five seconds pass.
  bool readUntil(const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 100) <= 0) continue;
      char buffer[4096];
      ssize_t got = read(master_, buffer, sizeof buffer);
      if (got <= 0) return output.find(text) != std::string::npos;
      output.append(buffer, static_cast<size_t>(got));
    }
    return true;
  }
  void send(const std::string& keys) { ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  int wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string output;

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  bool exited_ = false;
};

TEST(OrvconfTerminal, VgaColoursWhileRunningAndTheTerminalPaletteBackAtExit) {
  ASSERT_TRUE(isRegularFile(std::string(ORV_BUILD_DIR) + "/orvconf"));
  TempDir dir;
  PtyRun run(dir.path());
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.readUntil("Version 1.21")) << run.output;
  // Light grey, and the bright white of the menu text, as on a VGA screen.
  EXPECT_NE(run.output.find("\x1b]4;7;rgb:AA/AA/AA"), std::string::npos);
  EXPECT_NE(run.output.find("\x1b]4;15;rgb:FF/FF/FF"), std::string::npos);
  EXPECT_NE(run.output.find("\x1b]4;3;rgb:AA/55/00"), std::string::npos);
  EXPECT_EQ(run.output.find("\x1b]104"), std::string::npos);
  run.send("\r");
  ASSERT_TRUE(run.readUntil("[MAIN]")) << run.output;
  run.send("x");
  ASSERT_TRUE(run.readUntil("Save new")) << run.output;
  run.send("n");
  run.readUntil("\x1b]104");
  EXPECT_EQ(run.wait(), 0);
  EXPECT_NE(run.output.find("\x1b]104"), std::string::npos);  // xterm's reset of every colour
  EXPECT_FALSE(dir.exists("ORVEX.CF"));
}

}  // namespace
}  // namespace orv::editor

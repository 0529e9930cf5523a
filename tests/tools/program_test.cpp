// The built orvtools program itself: real streams, real exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/environment.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// status stays -1 when the child did not exit normally. out stays empty when stdout went to a
// pseudo-terminal, whose text the caller reads with drain.
struct ProcessResult {
  int status = -1;
  std::string out, err;
};

// A pseudo-terminal in raw mode, so that what the program writes arrives unchanged.
class PseudoTerminal {
 public:
  // If opening, granting or unlocking fails, slaveName_ stays empty and isOpen reports false. Raw
  // mode is set on the terminal device rather than the descriptor, so it lasts after the slave is
  // closed, while master_ keeps the terminal alive.
  PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slaveName_ = ptsname(master_);
    int slave = open(slaveName_.c_str(), O_RDWR | O_NOCTTY);
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    tcsetattr(slave, TCSANOW, &modes);
    close(slave);
  }
  ~PseudoTerminal() {
    if (master_ >= 0) close(master_);
  }
  bool isOpen() const { return !slaveName_.empty(); }
  const std::string& slaveName() const { return slaveName_; }
  // Everything written so far; the writer must have ended.
  std::string drain() {
    std::string text;
    char chunk[4096];
    fcntl(master_, F_SETFL, O_NONBLOCK);
    for (;;) {
      ssize_t got = read(master_, chunk, sizeof chunk);
      if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
      else if (got < 0 && errno == EINTR) continue;
      else break;
    }
    return text;
  }

 private:
  int master_ = -1;
  std::string slaveName_;
};

// Runs the built program with ORVEX set to orvex and stdin, stdout and stderr on files, or
// stdout on `terminal` when one is named.
ProcessResult runBuiltOrvtools(const TempDir& dir, const std::string& orvex, const std::vector<std::string>& args,
                               const std::string& terminal = {}) {
  std::string program = std::string(ORV_BUILD_DIR) + "/orvtools";
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
  // The child gets stdin on /dev/null, so any read of input sees end of file instead of waiting.
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = terminal.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)
                               : open(terminal.c_str(), O_WRONLY | O_NOCTTY);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ORVEX", orvex.c_str(), 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    // Status 127 when execv fails, which the tests read as "orvtools was not built".
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal counts as -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = terminal.empty() ? dir.readFile("stdout.txt") : "";
  result.err = dir.readFile("stderr.txt");
  return result;
}

TEST(OrvtoolsProgram, BannerOnStderrHelpOnStdoutAndStatuses) {
  SampleSystem system;
  // The configuration's minor version is set to 3, yet the banner still reads 1.21, so the banner
  // does not take its version from the configuration.
  system.config.versionMinor = 3;
  system.writeConfig();
  auto before = system.dir.readFile("config/ORVEX.CF");

  ProcessResult help = runBuiltOrvtools(system.dir, system.configDir(), {});
  ASSERT_NE(help.status, 127) << "orvtools was not built";
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "[  ORVTOOLS  -  Version 1.21  ]\n");
  EXPECT_EQ(help.out.substr(0, 50), "\n\nThe program recognizes the following commands: \n");
  // A run with no command shows the help and leaves ORVEX.CF byte-identical.
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before);

  // ORVEX points at a directory without ORVEX.CF. The error goes to stdout with status 244, and
  // stderr stays empty.
  ProcessResult missing = runBuiltOrvtools(system.dir, system.dir.file("netmail"), {"INDEX"});
  EXPECT_EQ(missing.status, 244);
  EXPECT_EQ(missing.out, "\n\n   *** ERROR ***    Configuration file not found ->\n                    " +
                             system.dir.file("netmail") + "/ORVEX.CF\n");
  EXPECT_EQ(missing.err, "");

  // ORVEX.CF cut by one byte is refused with status 248.
  system.dir.writeFile("config/ORVEX.CF", before.substr(0, before.size() - 1));
  ProcessResult shortFile = runBuiltOrvtools(system.dir, system.configDir(), {"INDEX"});
  EXPECT_EQ(shortFile.status, 248);
  EXPECT_EQ(shortFile.out, "\n\n   *** ERROR ***    Error reading this file ->\n                    ORVEX.CF\n");
}

// Progress counters redraw a line on a terminal; into a file (cron mail) only the lines go.
TEST(OrvtoolsProgram, ProgressCountersOnlyOnATerminal) {
  SampleSystem system;
  system.config.logFormat = 3;
  system.writeConfig();
  // Three messages, one of them deleted: PACK keeps 2 of 3 (66%), and INDEX then indexes those 2.
  const std::vector<BaseMessage> messages = {
      {.text = "One\r"}, {.msgAttr = messageAttr::deleted, .text = "Two\r"}, {.text = "Three\r"}};
  // The expected screen, with the PACK and INDEX counter text placed after each heading.
  auto screen = [](const std::string& packCounters, const std::string& indexCounters) {
    return "\n"
           "  Creating backup files ... \n\n"
           "  Packing message base ... " + packCounters + "\n"
           "  Deleting backup files ...\n"
           "\n"
           "   Total old messages:       3\n"
           "   Total new messages:       2\n"
           "   Total deleted:            1\n"
           "   Percentage of old size:   66%\n"
           "\n  Index: Recreating message index files ... " + indexCounters +
           "\n\n  Index: 2 messages indexed\n\n";
  };
  // Seven backspaces, the width of one "[    1]" counter, which each counter writes before the
  // next one overwrites it.
  const std::string back(7, '\b');

  writeHudsonBase(system.baseDir(), messages);
  ProcessResult toFile = runBuiltOrvtools(system.dir, system.configDir(), {"PACK"});
  ASSERT_NE(toFile.status, 127) << "orvtools was not built";
  EXPECT_EQ(toFile.status, 0);
  EXPECT_EQ(toFile.out, screen("", ""));

  PseudoTerminal terminal;
  if (!terminal.isOpen()) GTEST_SKIP() << "no pseudo-terminals here";
  writeHudsonBase(system.baseDir(), messages);
  ProcessResult toTerminal = runBuiltOrvtools(system.dir, system.configDir(), {"PACK"}, terminal.slaveName());
  EXPECT_EQ(toTerminal.status, 0);
  // On a terminal the run first sends the ANSI cursor-home and erase-display sequences, then
  // redraws the counters in place.
  EXPECT_EQ(terminal.drain(), "\033[H\033[2J" +
                                  screen("[    1]" + back + "[    2]" + back + "[    3]" + back,
                                         "[    1]" + back + "[    2]" + back));
}

// The same rule for every command that counts messages as it goes.
TEST(OrvtoolsProgram, NoCommandWritesCountersIntoAFile) {
  SampleSystem system;
  system.config.logFormat = 3;
  SystemBuilder(system).area({.name = "ONE.AREA", .board = 1}).area({.name = "TWO.AREA", .board = 2}).write();
  const std::vector<BaseMessage> messages = {{.text = "One\r"},
                                             {.msgAttr = messageAttr::deleted, .text = "Two\r"},
                                             {.text = "Three\r"},
                                             {.text = "Four\r"}};
  // A fresh base for every command. None of them may leave a backspace or a counter in output sent
  // to a file.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"KILL", "/B1", "/N1"}, {"MOVE", "/S1", "/D2"}, {"RECOVER", "/U", "/B1"},
        {"SORT"}, {"LINK"}, {"INDEX"}}) {
    writeHudsonBase(system.baseDir(), messages);
    ProcessResult toFile = runBuiltOrvtools(system.dir, system.configDir(), command);
    ASSERT_NE(toFile.status, 127) << "orvtools was not built";
    EXPECT_EQ(toFile.status, 0) << command[0] << ": " << toFile.out << toFile.err;
    EXPECT_EQ(toFile.out.find('\b'), std::string::npos) << command[0] << ": " << toFile.out;
    EXPECT_EQ(toFile.out.find("[    1]"), std::string::npos) << command[0];
  }
}

}  // namespace
}  // namespace orv

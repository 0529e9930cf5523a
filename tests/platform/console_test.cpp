/*
 * Tests the console layer: reading keys from a standard input that is a pipe, a capture that
 * collects both output streams and feeds keys, and progress text that is dropped on a file but
 * kept in a capture. It also checks a SIGINT handler that only sets a flag, and programs run
 * directly from an argument vector, which either share our standard output in order or have their
 * lines collected. Two scoped helpers swap a standard descriptor with dup and dup2 and restore the
 * saved copy on destruction, so each test leaves stdin and stdout as it found them.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>

#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// Puts the read end of a pipe holding `bytes` on standard input while alive.
class PipedStdin {
 public:
  // All the bytes are written and the write end is closed before the swap, so readers get the
  // bytes and then end of file. Small inputs fit in the pipe buffer, so the write does not block.
  explicit PipedStdin(const std::string& bytes) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    if (write(fds[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) throw std::runtime_error("write");
    close(fds[1]);
    saved_ = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    close(fds[0]);
  }
  ~PipedStdin() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(ReadKey, TakesOneByteAtATimeFromAStdinThatIsNoTerminal) {
  PipedStdin input("yN");
  // After "yN" the closed pipe gives end of file, which readKey reports as -1.
  EXPECT_EQ(readKey(), 'y');
  EXPECT_EQ(readKey(), 'N');
  EXPECT_EQ(readKey(), -1);
}

TEST(ConsoleCapture, CollectsBothStreamsAndFeedsKeys) {
  ConsoleCapture capture("ab");
  consoleOut("one\n");
  consoleErr("two\n");
  clearScreen();  // never a terminal while captured: nothing is written
  EXPECT_EQ(capture.out(), "one\n");
  EXPECT_EQ(capture.err(), "two\n");
  EXPECT_EQ(readKey(), 'a');
  EXPECT_EQ(readKey(), 'b');
  EXPECT_EQ(readKey(), -1);
}

// Puts standard output on a file while alive.
class StdoutOnFile {
 public:
  explicit StdoutOnFile(const std::string& path) {
    // Flushing first sends stdio output buffered so far to the old standard output rather than
    // into the file.
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) throw std::runtime_error("open " + path);
    dup2(file, STDOUT_FILENO);
    close(file);
  }
  ~StdoutOnFile() {
    // Console output that is still buffered is flushed into the file before the original
    // descriptor comes back.
    consoleFlush();
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

TEST(ConsoleProgress, LeftOutOfAFileKeptInACapture) {
  TempDir dir;
  {
    StdoutOnFile screen(dir.file("screen.txt"));
    consoleOut("  Packing message base ... ");
    // On a file, the progress counter and its backspaces are dropped entirely, as the expected
    // file contents show.
    consoleProgress("[    1]\b\b\b\b\b\b\b");
    consoleOut("\n");
  }
  EXPECT_EQ(dir.readFile("screen.txt"), "  Packing message base ... \n");

  ConsoleCapture capture;
  consoleProgress("[    2]\b\b\b\b\b\b\b");
  EXPECT_EQ(capture.out(), "[    2]\b\b\b\b\b\b\b");
}

TEST(BreakSignal, SigintOnlySetsTheBreakFlag) {
  installBreakHandler();
  // The flag is cleared first, so the check after raise reflects this signal only.
  setBreakFlag(false);
  ASSERT_FALSE(breakFlag());
  raise(SIGINT);
  EXPECT_TRUE(breakFlag());  // and the process is still here
  setBreakFlag(false);
  EXPECT_FALSE(breakFlag());
}

TEST(RunProgram, PassesArgumentsWithoutAShell) {
  // Arguments go straight to the program, so "a; exit 7" reaches test as one literal string equal
  // to the other, and test exits 0. A shell would have run exit 7.
  EXPECT_EQ(runProgram({"test", "a; exit 7", "=", "a; exit 7"}), 0);
  EXPECT_EQ(runProgram({"sh", "-c", "exit 3"}), 3);
  // A program that cannot be started gives -1 rather than an exit status.
  EXPECT_EQ(runProgram({"no-such-program-anywhere"}), -1);
}

TEST(RunProgram, TheProgramsOutputFollowsOursOnAFile) {
  TempDir dir;
  int status = 0;
  {
    StdoutOnFile screen(dir.file("screen.txt"));
    consoleOut("   Compressing 0000FFFF.PKT ... ");
    // The expected contents require our pending text to be in the file before the child's
    // "archiver" line.
    status = runProgram({"echo", "archiver"});
    consoleOut("done\n");
  }
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.readFile("screen.txt"), "   Compressing 0000FFFF.PKT ... archiver\ndone\n");
}

// A program's lines reach the caller, not our standard output; it reads nothing of ours.
TEST(RunProgram, CollectsTheProgramsLinesInsteadOfShowingThem) {
  TempDir dir;
  std::vector<std::string> lines;
  int status = 0;
  {
    StdoutOnFile screen(dir.file("screen.txt"));
    // The script writes a CRLF line end, a doubled CR and an LF line end, writes a line on
    // standard error, and then tries to read. The expected lines hold no "read" line, so the read
    // gets nothing, and exit status 12 is returned.
    status = runProgramCollectingOutput(
        {"sh", "-c", "printf 'adding: A.PKT\\r\\nsecond\\r\\rthird\\n'; echo oops >&2; read x && echo \"read $x\"; exit 12"},
        [&](std::string_view line) { lines.emplace_back(line); });
  }
  EXPECT_EQ(status, 12);
  // The doubled \r yields no empty line, and the standard error line "oops" is collected after the
  // standard output lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"adding: A.PKT", "second", "third", "oops"}));
  EXPECT_EQ(dir.readFile("screen.txt"), "");
  EXPECT_EQ(runProgramCollectingOutput({"no-such-program-anywhere"}, [](std::string_view) {}), -1);

  std::vector<std::size_t> sizes;
  // 5000 NUL bytes with no line end arrive as a 4096-byte piece followed by the 904-byte rest, so
  // a line is handed over at most 4096 bytes at a time.
  runProgramCollectingOutput({"head", "-c", "5000", "/dev/zero"},
                             [&](std::string_view line) { sizes.push_back(line.size()); });
  EXPECT_EQ(sizes, (std::vector<std::size_t>{4096, 904}));
}

}  // namespace
}  // namespace orv

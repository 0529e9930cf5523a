/*
 * Tests file lookup and copying, and that each copy failure ends the program with its own status
 * and a message naming the path. copyExpectingExit runs one copy under a console capture and turns
 * the ProgramExit thrown by a fatal error into a returned status, with 0 for success.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include "foundation/errors.h"
#include "foundation/file_utils.h"
#include "platform/console.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// The screen is taken on both paths, so after a success it holds whatever the copy printed.
int copyExpectingExit(const std::string& source, const std::string& dir, const std::string& name, std::string& screen) {
  ConsoleCapture capture;
  try {
    copyFile(source, dir, name);
  } catch (const ProgramExit& exit) {
    screen = capture.out();
    return exit.status;
  }
  screen = capture.out();
  return 0;
}

TEST(FileExists, MatchesFilesAndPatternsButNotDirectories) {
  TempDir dir;
  dir.writeFile("out/0000ABCD.MO0", "");
  dir.makeDirectory("out/sub.MO1");
  EXPECT_TRUE(fileExists(dir.file("out/0000abcd.mo0")));
  EXPECT_TRUE(fileExists(dir.file("OUT/*.MO?")));
  // sub.MO1 is a directory, so the only name matching the pattern doesn't count.
  EXPECT_FALSE(fileExists(dir.file("out/*.MO1")));
  EXPECT_FALSE(fileExists(dir.file("out/missing")));
}

TEST(CopyFile, CopiesEveryByte) {
  TempDir dir;
  std::string bytes;
  // The length is not a multiple of 8192, and i * 7 truncated to a char gives a changing byte
  // pattern, so a lost or repeated block would show.
  for (int i = 0; i < 8192 * 2 + 77; ++i) bytes += static_cast<char>(i * 7);
  dir.writeFile("in/data.bin", bytes);
  dir.makeDirectory("Out");
  dir.writeFile("Out/COPY.BIN", std::string(50000, 'o'));  // an old file is truncated
  std::string screen;
  // The source and target directory are named in a different case from how they were made, so
  // lookup ignores case; the old 50000-byte COPY.BIN must be cut to the new length.
  EXPECT_EQ(copyExpectingExit(dir.file("in/DATA.BIN"), dir.file("out"), "COPY.BIN", screen), 0);
  EXPECT_EQ(dir.readFile("Out/COPY.BIN"), bytes);
  dir.writeFile("in/empty", "");
  EXPECT_EQ(copyExpectingExit(dir.file("in/empty"), dir.file("Out/"), "EMPTY", screen), 0);
  EXPECT_EQ(dir.readFile("Out/EMPTY"), "");
}

TEST(CopyFile, ErrorsAreFatalWithThePath) {
  TempDir dir;
  dir.writeFile("in/data.bin", std::string(20000, 'd'));
  std::string screen;
  // The statuses tell the failures apart: 247 for opening, 248 for reading and 249 for writing.
  EXPECT_EQ(copyExpectingExit(dir.file("in/none.bin"), dir.path(), "X", screen), 247);
  EXPECT_EQ(screen, "\n\n   *** ERROR ***    Error opening this file ->\n                    " + dir.file("in/none.bin") + "\n");
  EXPECT_EQ(copyExpectingExit(dir.file("in/data.bin"), dir.file("nodir"), "X", screen), 247);
  // A missing target directory is reported with the full target path, directory and name joined.
  EXPECT_EQ(screen, "\n\n   *** ERROR ***    Error opening this file ->\n                    " + dir.file("nodir/X") + "\n");

  // The first page of a process's own memory is never mapped: reading it fails with EIO.
  EXPECT_EQ(copyExpectingExit("/proc/self/mem", dir.path(), "MEM", screen), 248);
  EXPECT_EQ(screen, "\n\n   *** ERROR ***    Error reading this file ->\n                    /proc/self/mem\n");

  // SIGXFSZ is ignored so that writing past the file size limit makes write fail instead of
  // killing the test process.
  sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 10000;
  // 10000 bytes is below the 20000-byte source, so the copy fails part way through.
  setrlimit(RLIMIT_FSIZE, &small);
  int status = copyExpectingExit(dir.file("in/data.bin"), dir.path(), "FULL", screen);
  // The limit and the handler are restored before any assertion, so a failure can't leave them set
  // for later tests.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(status, 249);
  EXPECT_EQ(screen, "\n\n   *** ERROR ***    Error writing this file ->\n                    " + dir.file("FULL") + "\n");
}

}  // namespace
}  // namespace orv

/*
 * Runs orvconf with arguments or keys on an OrvconfBench, or calls runOrvconf with a
 * VirtualDisplay and ConsoleCapture. Each test checks the exit status and console text, and where
 * nothing should appear, that row 0 stays blank and no ORVEX.CF is saved. Status 0 goes with help
 * and normal ends, 243 with arguments orvconf cannot act on, 1 when no directory or display can be
 * used, and 10 with --check on a missing file.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "orvconf_bench.h"
#include "platform/environment.h"

namespace orv::editor {
namespace {

const std::string kHelp =
    "[  ORVEX Setup  -  Version 1.21  ]\n"
    "\n"
    "ORVCONF can take one of the following parameters: \n"
    "\n"
    "   ORVCONF /M /C /D /S /?\n"
    "\n"
    "where:\n"
    "\n"
    "       /M           Force 'mono' color set\n"
    "       /C           Force 'color' color set\n"
    "       /D           Force direct screen writes\n"
    "       /S           Force CGA snow elimination\n"
    "       /?           This help\n"
    "\n";

// Any argument starting with ? after an optional / or - gives help with 0. An unknown slash switch
// or a bare / gives the same help with 243. A word without a slash is named in the
// invalid-parameter lines, and --version after /M prints only its line.
TEST(OrvconfCommandLine, HelpEndsWithZeroAndWhatItCannotActOnWith243) {
  const std::string invalid = "  Type ORVCONF /? for help.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;
  } cases[] = {
      {{"/?"}, 0, kHelp},
      {{"-?"}, 0, kHelp},
      {{"?"}, 0, kHelp},
      {{"?what"}, 0, kHelp},
      {{"/Q"}, 243, kHelp},
      {{"/q"}, 243, kHelp},
      {{"/"}, 243, kHelp},
      {{"/M", "/X"}, 243, kHelp},
      {{"x"}, 243, "  Invalid command line parameter : x\n" + invalid},
      {{"/C", "mono"}, 243, "  Invalid command line parameter : mono\n" + invalid},
      {{"/M", "--version"}, 0, "orvconf 1.21 (ORVEX tools)\n"},
  };
  for (const auto& c : cases) {
    OrvconfBench bench;
    auto run = bench.run("", c.args);
    EXPECT_EQ(run.status, c.status) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
    // Row 0 still blank shows that no window was opened.
    EXPECT_EQ(run.screen->image().line(0), std::string(80, ' ')) << "nothing drawn";
    EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
  }
  // The long options print their own usage text, which points to the manual page and lists
  // --import.
  for (const char* help : {"--help", "-h"}) {
    OrvconfBench bench;
    auto run = bench.run("", {help});
    EXPECT_EQ(run.status, 0) << help;
    EXPECT_EQ(run.out.substr(0, 32), "Usage: orvconf [/C | /M] [/?]\n  ") << help;
    EXPECT_NE(run.out.find("orvconf(1)"), std::string::npos) << help;
    EXPECT_NE(run.out.find("--import FILE"), std::string::npos) << help;
  }
}

// ORVEX naming a directory that is not there: orvconf says so and works in the current
// directory only when told to.
TEST(OrvconfCommandLine, MissingOrvexDirectoryIsAskedAbout) {
  OrvconfBench bench;
  std::string missing = bench.dir.file("gone/");
  setenv("ORVEX", missing.c_str(), 1);
  std::string question = "  ORVEX names " + missing + ", which does not exist.\n  Work in the current directory (" +
                         currentDirectory() + ") instead? [y/N] \n";
  // n, an empty answer and a bare carriage return all refuse: status 1, the question printed, and
  // no display opened.
  for (const char* answer : {"n", "", "\r"}) {
    tui::VirtualScreen screen;
    VirtualDisplay display(screen);
    ConsoleCapture capture(answer);
    EXPECT_EQ(runOrvconf({}, display), 1) << answer;
    EXPECT_EQ(capture.out(), question) << answer;
    EXPECT_FALSE(display.opened) << answer;
  }
  // Only y lets orvconf go on in the current directory. That directory is moved to the bench
  // directory, so ORVEX.CF lands there and no gone directory is made.
  WorkingDirectory into(bench.dir.path());
  tui::VirtualScreen screen("{Timeout}{Esc}y");
  VirtualDisplay display(screen);
  ConsoleCapture capture("y");
  EXPECT_EQ(runOrvconf({}, display), 0);
  EXPECT_TRUE(bench.dir.exists("ORVEX.CF")) << "saved in the current directory";
  EXPECT_FALSE(bench.dir.exists("gone"));
}

// The configuration as text needs no screen; without its file name the line is refused.
TEST(OrvconfCommandLine, TextOptionsRunWithoutTheScreen) {
  OrvconfBench bench;
  // "-" sends the exported text to standard output, where out captures it.
  auto exported = bench.run("", {"--export", "-"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.out.find("[system]\nsysopName = \"\"\n"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.screen->image().line(0), std::string(80, ' ')) << "nothing drawn";
  for (const char* option : {"--export", "--import", "--check"}) {
    auto refused = bench.run("", {option});
    EXPECT_EQ(refused.status, 243) << option;
    EXPECT_NE(refused.err.find("takes one file name"), std::string::npos) << option;
  }
  // A --check of a missing file ends with 10, and none of these options saves a configuration.
  EXPECT_EQ(bench.run("", {"--check", bench.dir.file("missing.txt")}).status, 10);
  EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
}

TEST(OrvconfDisplay, NoUsableDisplaySaysWhyAndEndsWithStatusOne) {
  OrvconfBench bench;
  tui::VirtualScreen screen;
  // A display that cannot be used, with the reason orvconf must print on standard error.
  VirtualDisplay display(screen, false, "ORVCONF needs a terminal: its input and output are not one.");
  ConsoleCapture capture;
  EXPECT_EQ(runOrvconf({}, display), 1);
  EXPECT_EQ(capture.out(), "");  // no advice to delete a configuration that is not at fault
  EXPECT_EQ(capture.err(), "ORVCONF needs a terminal: its input and output are not one.\n");
  EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
}

TEST(OrvconfDisplay, CursorHiddenWhileRunningAndGivenBackAtTheEnd) {
  OrvconfBench bench;
  tui::VirtualScreen screen("{Timeout}{Esc}n");
  VirtualDisplay display(screen);
  EXPECT_EQ(runOrvconf({}, display), 0);
  // The cursor hidden while running must be visible again once runOrvconf returns.
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_TRUE(display.closed);
  auto run = bench.run("{Timeout}{Esc}n");
  EXPECT_EQ(run.screen->image().line(0), std::string(80, ' '));  // every window closed
}

}  // namespace
}  // namespace orv::editor

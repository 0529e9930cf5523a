#include <gtest/gtest.h>

#include "orvconf_bench.h"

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

TEST(OrvconfCommandLine, HelpAndInvalidArgumentsEndWithStatusZero) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  } cases[] = {
      {{"/?"}, kHelp},
      {{"-?"}, kHelp},
      {{"?"}, kHelp},
      {{"?what"}, kHelp},
      {{"/Q"}, kHelp},
      {{"/q"}, kHelp},
      {{"/"}, kHelp},
      {{"/M", "/X"}, kHelp},
      {{"x"}, "  Invalid command line parameter : x\n  Type ORVCONF /? for help.\n"},
      {{"/C", "mono"}, "  Invalid command line parameter : mono\n  Type ORVCONF /? for help.\n"},
  };
  for (const auto& c : cases) {
    OrvconfBench bench;
    auto run = bench.run("", c.args);
    EXPECT_EQ(run.status, 0) << c.args.back();
    EXPECT_EQ(run.out, c.out) << c.args.back();
    EXPECT_EQ(run.screen->image().line(0), std::string(80, ' ')) << "nothing drawn";
    EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
  }
}

// The configuration as text needs no screen; without its file name the line is refused.
TEST(OrvconfCommandLine, TextOptionsRunWithoutTheScreen) {
  OrvconfBench bench;
  auto exported = bench.run("", {"--export", "-"});
  EXPECT_EQ(exported.status, 0);
  EXPECT_NE(exported.out.find("[system]\nsysopName = \"\"\n"), std::string::npos) << exported.out;
  EXPECT_EQ(exported.screen->image().line(0), std::string(80, ' ')) << "nothing drawn";
  for (const char* option : {"--export", "--import", "--check"}) {
    auto refused = bench.run("", {option});
    EXPECT_EQ(refused.status, 243) << option;
    EXPECT_NE(refused.err.find("takes one file name"), std::string::npos) << option;
  }
  EXPECT_EQ(bench.run("", {"--check", bench.dir.file("missing.txt")}).status, 10);
  EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
}

TEST(OrvconfDisplay, NoUsableDisplaySaysWhyAndEndsWithStatusOne) {
  OrvconfBench bench;
  tui::VirtualScreen screen;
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
  EXPECT_TRUE(screen.cursorVisible());
  EXPECT_TRUE(display.closed);
  auto run = bench.run("{Timeout}{Esc}n");
  EXPECT_EQ(run.screen->image().line(0), std::string(80, ' '));  // every window closed
}

}  // namespace
}  // namespace orv::editor

/*
 * Tests the orvtools front end: how selectCommand picks a command from the letters of the first
 * argument, and what a run prints with no command or an unknown one. It also checks the statuses a
 * missing or short ORVEX.CF ends with, and how orvtoolsMain chains follow-up commands and writes
 * the configuration back. Fake commands in a CommandSet append to the shared calls vector and
 * return the shared fakeResult, so each case clears and sets both before calling orvtoolsMain.
 * Several fakes change the configuration and then end early, showing that only a normal return is
 * written back. The last test covers parseSwitch.
 */
#include <gtest/gtest.h>

#include <new>

#include "foundation/errors.h"
#include "foundation/startup.h"
#include "platform/console.h"
#include "support/sample_system.h"
#include "tools/dispatcher.h"
#include "tools/switches.h"

namespace orv {
namespace {

// The help text printed on standard output, after one leading newline, for no command or an
// unrecognized one.
const char* const helpText =
    "\nThe program recognizes the following commands: \n"
    "   ?               This help\n"
    "   CHECK           Check configuration, message base and outbound\n"
    "   IMPORT          Import net mail to net mail board\n"
    "   INDEX           Rebuild index files\n"
    "   KILL            Kill messages per area/board\n"
    "   LINK            Link messages and replies\n"
    "   MOVE            Move messages from one board to another\n"
    "   NOLINK          Show areas with 0 or 1 link(s)\n"
    "   NOTIFY          Notify system(s) of echo areas linked\n"
    "   PACK            Pack message base\n"
    "   POST            Post message in area/board\n"
    "   RECOVER         Undelete messages (if PACK hasn't been run)\n"
    "   SEND            Send a file to another system\n"
    "   SORT            Sort message base in date/time order\n"
    "   STAT            Generate echo mail statistics report\n";

// The banner goes to standard error, apart from the help on standard output.
const char* const banner = "[  ORVTOOLS  -  Version 1.21  ]\n";

// Case is ignored, and only some letter positions count. "NXL" and "n-l" give NOLINK by their
// first and third letters, and "nxt" gives NOTIFY, yet "NO" and "NOX" give nothing. A single
// letter is enough only for KILL, LINK, RECOVER and CHECK.
TEST(SelectCommand, LooksOnlyAtTheNamedLetters) {
  struct Case {
    const char* first;
    CommandFunction command;
  } cases[] = {
      {"IMPORT", runImport}, {"im", runImport},     {"INDEX", runIndex},   {"in", runIndex},    {"I", nullptr},
      {"IX", nullptr},       {"K", runKill},        {"KILLALL", runKill},  {"kill", runKill},   {"LINK", runLink},
      {"l", runLink},        {"MOVE", runMove},     {"NOLINK", runNolink}, {"NXL", runNolink},  {"n-l", runNolink},
      {"NOTIFY", runNotify}, {"nxt", runNotify},    {"NO", nullptr},       {"N", nullptr},      {"NOX", nullptr},
      {"PACK", runPack},     {"pa", runPack},       {"POST", runPost},     {"P", nullptr},      {"RECOVER", runRecover},
      {"r", runRecover},     {"SEND", runSend},     {"SORT", runSort},     {"STAT", runStat},   {"S", nullptr},
      {"SX", nullptr},       {"CHECK", runCheck},   {"c", runCheck},       {"x", nullptr},        {"?", nullptr},        {"", nullptr},       {"/P", nullptr},
  };
  // Compares function pointers; nullptr means no command, which leads to the help text.
  for (const auto& c : cases) EXPECT_EQ(selectCommand(c.first), c.command) << c.first;
}

// No command: status 0, the banner and the help are printed, and ORVEX.CF stays byte for byte as
// written.
TEST(Orvtools, NoArgumentPrintsBannerAndHelpAndLeavesConfigUntouched) {
  SampleSystem system;
  system.config.versionMinor = 5;
  system.writeConfig();
  auto before = system.dir.readFile("config/ORVEX.CF");
  RunResult run = system.orvtools({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, banner);
  EXPECT_EQ(run.out, std::string("\n") + helpText);
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before);
}

// "?" and unrecognized commands act like no command, and the "/B" after them is ignored.
TEST(Orvtools, AnUnknownCommandPrintsTheHelp) {
  SampleSystem system;
  system.config.versionMinor = 5;
  system.writeConfig();
  auto before = system.dir.readFile("config/ORVEX.CF");
  for (const char* first : {"x", "?", "I", "NO"}) {
    RunResult run = system.orvtools({first, "/B"});
    EXPECT_EQ(run.status, 0) << first;
    EXPECT_EQ(run.err, banner) << first;
    EXPECT_EQ(run.out, std::string("\n") + helpText) << first;
  }
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before);
}

// The missing-file error ends the run with 244 before the banner, so standard error stays empty.
TEST(Orvtools, MissingConfigurationIsFatal244BeforeTheBanner) {
  SampleSystem system;
  std::remove(system.dir.file("config/ORVEX.CF").c_str());
  RunResult run = system.orvtools({});
  EXPECT_EQ(run.status, 244);
  EXPECT_EQ(run.out,
            "\n\n   *** ERROR ***    Configuration file not found ->\n"
            "                    ORVEX.CF\n");
  EXPECT_EQ(run.err, "");
}

// One byte short is enough for 248. The shortened file is not rewritten.
TEST(Orvtools, ShortConfigurationIsFatal248) {
  SampleSystem system;
  auto bytes = system.dir.readFile("config/ORVEX.CF");
  system.dir.writeFile("config/ORVEX.CF", bytes.substr(0, bytes.size() - 1));
  RunResult run = system.orvtools({"INDEX"});
  EXPECT_EQ(run.status, 248);
  EXPECT_EQ(run.out, "\n\n   *** ERROR ***    Error reading this file ->\n                    ORVEX.CF\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), bytes.substr(0, bytes.size() - 1));
}

// Fake commands that record how they were called.
std::vector<std::string> calls;
// Returned by fakeMove and fakeSort, so a case can choose the result that decides the chaining.
int fakeResult = 0;

// Example: PACK given by the user with /B gives "PACK(user) /B", and the INDEX run after it gives
// "INDEX(chained)".
std::string describe(const char* name, const CommandContext& context) {
  std::string text = name;
  text += context.userCommand ? "(user)" : "(chained)";
  for (const auto& s : context.switches) text += " " + s;
  return text;
}

int fakeIndex(const CommandContext& c) { calls.push_back(describe("INDEX", c)); return 0; }
int fakeLink(const CommandContext& c) { calls.push_back(describe("LINK", c)); return 0; }
// The only fake that changes the configuration and then returns normally;
// WritesBackWhatTheCommandChanged relies on it.
int fakeKill(const CommandContext& c) {
  calls.push_back(describe("KILL", c));
  config().statsResetTime = 4321;  // what a command changes is written back
  return 0;
}
int fakePack(const CommandContext& c) { calls.push_back(describe("PACK", c)); return 0; }
int fakeMove(const CommandContext& c) { calls.push_back(describe("MOVE", c)); return fakeResult; }
int fakeSort(const CommandContext& c) { calls.push_back(describe("SORT", c)); return fakeResult; }
// With any switch, it prints the no-parameters message and ends through ProgramExit{0}. That is an
// early end with status 0, which still writes nothing back.
int fakeImport(const CommandContext& c) {
  calls.push_back(describe("IMPORT", c));
  if (!c.switches.empty()) {
    config().statsResetTime = 1;
    printNoParameters("IMPORT");
    throw ProgramExit{0};
  }
  return 0;
}
// Ends the run with status 243 after its own message.
int fakeStat(const CommandContext& c) {
  config().statsResetTime = 1;  // lost: an early end writes nothing back
  calls.push_back(describe("STAT", c));
  consoleOut("  Bad switch\n");
  throw ProgramExit{243};
}
// fatalError with fileNotFound ends the run with 252 and the heading shown in the early-end test.
int fakePost(const CommandContext& c) {
  config().statsResetTime = 1;  // lost: an early end writes nothing back
  calls.push_back(describe("POST", c));
  fatalError(ErrorCode::fileNotFound, "/HOME/JOE/NEWS.TXT");
}
// A bad_alloc becomes status 253 with "Memory allocation error".
int fakeSend(const CommandContext& c) {
  config().statsResetTime = 1;  // lost: an early end writes nothing back
  calls.push_back(describe("SEND", c));
  throw std::bad_alloc();
}

// Fakes replace every command that records calls. NOLINK, NOTIFY and RECOVER keep their real
// functions, and none of the tests here select them.
const CommandSet fakes{fakeImport, fakeIndex, fakeKill, fakeLink, fakeMove, runNolink, runNotify,
                       fakePack,   fakePost,  runRecover, fakeSend, fakeSort, fakeStat};

struct DispatchCase {
  std::vector<std::string> args;
  int result;
  std::vector<std::string> calls;
};

// PACK always chains INDEX, and MOVE chains it only on a nonzero result. SORT chains INDEX then
// LINK on a nonzero result, while INDEX and LINK chain nothing. Chained commands get no switches,
// and the run status stays 0 whatever the command returned.
TEST(Orvtools, ChainsFollowUpCommandsWithoutSwitches) {
  DispatchCase cases[] = {
      {{"pack", "/B"}, 0, {"PACK(user) /B", "INDEX(chained)"}},
      {{"MOVE", "/F1", "/T2"}, 0, {"MOVE(user) /F1 /T2"}},
      {{"MOVE", "/F1", "/T2"}, 5, {"MOVE(user) /F1 /T2", "INDEX(chained)"}},
      {{"SORT"}, 0, {"SORT(user)"}},
      {{"so", "/X"}, 1, {"SORT(user) /X", "INDEX(chained)", "LINK(chained)"}},
      {{"INDEX"}, 1, {"INDEX(user)"}},
      {{"L"}, 1, {"LINK(user)"}},
  };
  for (const auto& c : cases) {
    SampleSystem system;
    system.config.versionMajor = 2;
    system.config.versionMinor = 19;
    system.writeConfig();
    calls.clear();
    fakeResult = c.result;
    // orvtoolsMain expects the program name as the first element.
    std::vector<std::string> argv{"orvtools"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    ConsoleCapture capture;
    int status = orvtoolsMain(argv, fakes);
    EXPECT_EQ(status, 0) << c.args[0];
    EXPECT_EQ(calls, c.calls) << c.args[0];
    ConfigRecord written = system.readConfig();  // nothing changed: the file is left alone
    EXPECT_EQ(written.versionMajor, 2) << c.args[0];
    EXPECT_EQ(written.versionMinor, 19) << c.args[0];
  }
}

// The expected file is the original record with statsResetTime 4321 and the current version
// stamped, compared byte for byte.
TEST(Orvtools, WritesBackWhatTheCommandChanged) {
  SampleSystem system;
  system.config.msgidCounter = 7;
  system.writeConfig();
  calls.clear();
  ConsoleCapture capture;
  EXPECT_EQ(orvtoolsMain({"orvtools", "KILL"}, fakes), 0);
  ConfigRecord expected = system.config;
  expected.statsResetTime = 4321;
  stampCurrentVersion(expected);
  EXPECT_EQ(system.dir.readBytes("config/ORVEX.CF"), encodeConfigRecord(expected));
  EXPECT_EQ(capture.err(), banner);
  EXPECT_EQ(capture.out(), "\n");
}

TEST(Orvtools, EarlyEndsOfACommandDoNotWriteTheConfigurationBack) {
  struct Case {
    const char* command;
    int status;
    std::string out;
  } cases[] = {
      {"IMPORT", 0, "\n\nThe IMPORT command takes no parameters\n\n"},
      {"STAT", 243, "\n  Bad switch\n"},
      {"POST", 252, "\n\n\n   *** ERROR ***    File not found ->\n                    /HOME/JOE/NEWS.TXT\n"},
      {"SEND", 253, "\n\n\n   *** ERROR ***    Memory allocation error\n                    \n"},
  };
  for (const auto& c : cases) {
    SampleSystem system;
    system.config.versionMinor = 5;
    system.writeConfig();
    auto before = system.dir.readFile("config/ORVEX.CF");
    ConsoleCapture capture;
    // Each fake gets "/X". The status comes from the ProgramExit value or from the error raised.
    EXPECT_EQ(orvtoolsMain({"orvtools", c.command, "/X"}, fakes), c.status) << c.command;
    EXPECT_EQ(capture.out(), c.out) << c.command;
    EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before) << c.command;
  }
}

// Each orvtoolsMain call reloads ORVEX.CF. Adding 1:1/1 beside a zone 2 address makes severalZones
// true, while the default addresses leave it false.
TEST(Orvtools, SeveralZonesFollowTheOwnAddresses) {
  SampleSystem system;
  ConsoleCapture capture;
  orvtoolsMain({"orvtools", "L"}, fakes);
  EXPECT_FALSE(severalZones());
  system.config.addresses[1] = FidoAddress{1, 1, 1, 0};
  system.writeConfig();
  orvtoolsMain({"orvtools", "L"}, fakes);
  EXPECT_TRUE(severalZones());
}

// Only '/' or '-' followed by one of the listed letters counts, and case matters ("/s12" gives 0).
// The value has spaces trimmed ("/D 14 " gives "14") and may contain '/' ("-T/X" gives "/X"). On
// no match the value is emptied rather than left "stale".
TEST(ParseSwitch, ReadsLetterAndValue) {
  struct Case {
    const char* argument;
    char letter;
    const char* value;
  } cases[] = {
      {"-S12", 'S', "12"}, {"/S", 'S', ""}, {"S12", 0, ""},      {"/Q", 0, ""},       {"/", 0, ""},
      {"-", 0, ""},        {"", 0, ""},     {"/D 14 ", 'D', "14"}, {"/?", '?', ""},  {"/s12", 0, ""},
      {"//S", 0, ""},      {"-T/X", 'T', "/X"},
  };
  for (const auto& c : cases) {
    std::string value = "stale";
    EXPECT_EQ(parseSwitch("SDRT?", c.argument, &value), c.letter) << c.argument;
    EXPECT_EQ(value, c.value) << c.argument;
    // The overload without a value pointer returns the same letter.
    EXPECT_EQ(parseSwitch("SDRT?", c.argument), c.letter) << c.argument;
  }
}

}  // namespace
}  // namespace orv

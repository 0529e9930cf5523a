#include <gtest/gtest.h>

#include "support/sample_system.h"
#include "tools/dispatcher.h"
#include "tools/switches.h"

namespace orv {
namespace {

const char* const helpText =
    "\nThe program recognizes the following commands: \n"
    "   ?               This help\n"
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

TEST(Orvtools, NoArgumentPrintsBannerAndHelpAndLeavesConfigUntouched) {
  SampleSystem system;
  system.config.versionMinor = 5;
  system.writeConfig();
  auto before = system.dir.readFile("config/ORVEX.CF");
  RunResult run = system.orvtools({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "[  ORVTOOLS  -  Version 1.21  ]\n");
  EXPECT_EQ(run.out, std::string("\n") + helpText);
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before);
}

TEST(Orvtools, MissingConfigurationIsFatal244) {
  SampleSystem system;
  system.dir.writeFile("config/ORVEX.CF", "");
  std::remove(system.dir.file("config/ORVEX.CF").c_str());
  RunResult run = system.orvtools({});
  EXPECT_EQ(run.status, 244);
  EXPECT_EQ(run.out,
            "\n\n   *** ERROR ***    Configuration file not found ->\n"
            "                    ORVEX.CF\n");
  EXPECT_EQ(run.err, "");
}

TEST(Orvtools, ShortConfigurationIsFatal248) {
  SampleSystem system;
  auto bytes = system.dir.readFile("config/ORVEX.CF");
  system.dir.writeFile("config/ORVEX.CF", bytes.substr(0, bytes.size() - 1));
  RunResult run = system.orvtools({"INDEX"});
  EXPECT_EQ(run.status, 248);
  EXPECT_EQ(run.out, "\n\n   *** ERROR ***    Error reading this file ->\n                    ORVEX.CF\n");
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

TEST(ParseSwitch, ReadsLetterAndValue) {
  struct Case {
    const char* argument;
    char letter;
    const char* value;
  } cases[] = {
      {"-S12", 'S', "12"}, {"/S", 'S', ""}, {"S12", 0, ""}, {"/Q", 0, ""}, {"/", 0, ""}, {"/D 14 ", 'D', "14"},
  };
  for (const auto& c : cases) {
    std::string value = "stale";
    EXPECT_EQ(parseSwitch("SDRT?", c.argument, &value), c.letter) << c.argument;
    EXPECT_EQ(value, c.value) << c.argument;
  }
}

}  // namespace
}  // namespace orv

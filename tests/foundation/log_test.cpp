/*
 * Tests the run log: its opening and closing lines in each of the formats chosen by
 * config().logFormat, which message levels reach the screen and which the log file, and the date
 * and time texts used in those lines. The LogTest fixture points the log at a file in a temporary
 * directory and pins the clock, and its run helper opens the log, writes one message of each
 * common level a second later, and closes another second later, so each line's time shows which
 * call wrote it.
 */
#include <gtest/gtest.h>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

constexpr std::time_t tenDec1991 = 692387016;  // Tue 10 Dec 1991 17:43:36 UTC

const std::string fileHeader =
    " \n" + std::string(25, '\xCD') + "\xB5 ORVEX Log File \xC6" + std::string(26, '\xCD') + "\n\n";
const std::string endRule = " \n" + std::string(69, '\xC4') + "\n \n";

class LogTest : public ::testing::Test {
 protected:
  // A fresh record per test keeps a logFormat or logFileName set by another test out of this one.
  void SetUp() override {
    config() = freshConfigRecord(false);
    setFieldText(config().logFileName, dir.file("orvex.log"));
    pinClock(tenDec1991);
  }
  void TearDown() override {
    // Closing here also covers tests that fail between openLog and closeLog.
    closeLog();
    pinClock(std::nullopt);
    // Resets the separator changed by the time-separator test, so later tests see ':' again.
    setTimeSeparator(':');
  }
  std::string logText() const { return dir.readFile("orvex.log"); }
  // One run: open, a message of each level the programs use, close.
  void run(int format) {
    config().logFormat = static_cast<std::uint8_t>(format);
    openLog("ORVTOOLS; PACK");
    // Messages are written at +1 second and the log is closed at +2, so begin, message and end
    // lines carry different times.
    pinClock(tenDec1991 + 1);
    logMessage(logNormal, "Total deleted:            %u", 12u);
    logMessage(logOnly, "Packing message base ...");
    logMessage(logScreenOnly, "screen only");
    pinClock(tenDec1991 + 2);
    closeLog();
  }
  TempDir dir;
};

TEST_F(LogTest, NormalFormatStartsANewFileWithItsHeader) {
  ConsoleCapture capture;
  run(0);
  std::string oneRun =
      "ORVTOOLS; PACK  [1.21]  run on 10-Dec-91 at 17:43:36\n"
      "   Total deleted:            12\n"
      "   Packing message base ...\n" +
      endRule;
  EXPECT_EQ(logText(), fileHeader + oneRun);
  // In format 0, logOnly text is not shown on screen and logScreenOnly text is not written to the
  // log.
  EXPECT_EQ(capture.out(), "   Total deleted:            12\n   screen only\n");
  pinClock(tenDec1991);
  // The clock is pinned back so both runs write the same lines; the file exists now, so the header
  // is not repeated.
  run(0);  // the second run adds no header
  EXPECT_EQ(logText(), fileHeader + oneRun + oneRun);
}

TEST_F(LogTest, VerboseFormatAlsoLogsScreenOnlyMessages) {
  ConsoleCapture capture;
  run(1);
  EXPECT_EQ(logText(), fileHeader +
                           "ORVTOOLS; PACK  [1.21]  run on 10-Dec-91 at 17:43:36\n"
                           "   Total deleted:            12\n"
                           "   Packing message base ...\n"
                           "   screen only\n" +
                           endRule);
}

TEST_F(LogTest, FrontDoorFormat) {
  ConsoleCapture capture;
  run(2);
  // FrontDoor lines carry no end line, and their messages start with '#' and the time.
  EXPECT_EQ(logText(),
            "\n----------  Tue 10 Dec 91, ORVTOOLS; PACK   [1.21]\n"
            "# 17:43:37  Total deleted:            12\n"
            "# 17:43:37  Packing message base ...\n");
}

TEST_F(LogTest, BinkleyTermFormat) {
  ConsoleCapture capture;
  run(3);
  // BinkleyTerm writes begin and end lines itself; the end line shows the +2 second close.
  EXPECT_EQ(logText(),
            "\n+ ORVE 10 Dec 17:43:36 begin, ORVTOOLS; PACK  [1.21]\n"
            ": ORVE 10 Dec 17:43:37 Total deleted:            12\n"
            ": ORVE 10 Dec 17:43:37 Packing message base ...\n"
            "+ ORVE 10 Dec 17:43:38 end\n");
}

TEST_F(LogTest, UnknownFormatWritesNoBeginLineButNormalMessages) {
  ConsoleCapture capture;
  run(7);
  // Neither header nor begin line appears, but messages and the end rule are written as in format
  // 0.
  EXPECT_EQ(logText(), "   Total deleted:            12\n   Packing message base ...\n" + endRule);
}

TEST_F(LogTest, LevelsChooseScreenAndLogByFormat) {
  struct Case {
    int level;
    bool screen[4];
    bool log[4];
  } cases[] = {
      {0, {true, false, true, true}, {true, false, true, true}},
      {2, {true, false, true, true}, {true, false, true, true}},
      {1, {false, true, false, false}, {false, true, false, false}},
      {252, {false, false, false, false}, {true, true, true, true}},
      {253, {true, true, true, true}, {false, true, false, false}},
      {254, {true, true, true, true}, {true, true, true, true}},
      {255, {true, true, true, true}, {true, true, true, true}},
      {100, {false, false, false, false}, {false, false, false, false}},
  };
  for (int format = 0; format < 4; ++format) {
    config().logFormat = static_cast<std::uint8_t>(format);
    for (const auto& c : cases) {
      // Each case starts with no log file, so the size taken after openLog counts only the
      // message's own line.
      removeFile(dir.file("orvex.log"));
      openLog("T");
      std::size_t before = logText().size();
      ConsoleCapture capture;
      logMessage(c.level, "level %d", c.level);
      std::string shown = c.screen[format] ? "   level " + std::to_string(c.level) + "\n" : "";
      EXPECT_EQ(capture.out(), shown) << "format " << format << " level " << c.level;
      EXPECT_EQ(logText().size() > before, c.log[format]) << "format " << format << " level " << c.level;
      closeLog();
    }
  }
}

TEST_F(LogTest, MessagesReachTheScreenWhenNoLogIsKept) {
  config().logFileName = {};
  ConsoleCapture capture;
  openLog("ORVTOOLS; STAT");
  // An empty logFileName opens no file and is not an error.
  EXPECT_FALSE(logIsOpen());
  logMessage(logNormal, "Areas: %d", 3);
  closeLog();
  // Without a log, a logNormal message is still shown with its three-space indent.
  EXPECT_EQ(capture.out(), "   Areas: 3\n");
}

TEST_F(LogTest, ALogThatCannotBeOpenedIsFatal247WithItsPath) {
  std::string path = dir.file("missing/orvex.log");
  setFieldText(config().logFileName, path);
  ConsoleCapture capture;
  try {
    openLog("ORVTOOLS; KILL");
    // Reaching this line means the missing directory was not treated as fatal.
    FAIL() << "openLog returned";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 247);
  }
  EXPECT_EQ(capture.out(), "\n\n   *** ERROR ***    Error opening this file ->\n                    " + path + "\n");
}

TEST_F(LogTest, DateAndTimeTexts) {
  EXPECT_EQ(logDate(), "10-Dec-91");
  EXPECT_EQ(logTime(), "17:43:36");
  EXPECT_EQ(logStamp(), "10 Dec 17:43:36");
  EXPECT_EQ(logDayDate(), "Tue 10 Dec 91");
  // The year keeps two digits after 1999.
  pinClock(946771200);  // Sun 2 Jan 2000 00:00:00
  // logDate pads the day with a space, while logDayDate and logStamp pad it with a zero.
  EXPECT_EQ(logDate(), " 2-Jan-00");
  EXPECT_EQ(logDayDate(), "Sun 02 Jan 00");
  EXPECT_EQ(logStamp(), "02 Jan 00:00:00");
  pinClock(1109923750);  // Fri 4 Mar 2005 08:09:10
  EXPECT_EQ(logDate(), " 4-Mar-05");
  EXPECT_EQ(logDayDate(), "Fri 04 Mar 05");
}

TEST_F(LogTest, BeginLinesOfARunIn2026) {
  constexpr std::time_t twelveDec2026 = 1797097416;  // Sat 12 Dec 2026 17:43:36
  struct Case {
    int format;
    std::string begin;
  } cases[] = {
      {0, fileHeader + "ORVTOOLS; STAT  [1.21]  run on 12-Dec-26 at 17:43:36\n"},
      {2, "\n----------  Sat 12 Dec 26, ORVTOOLS; STAT   [1.21]\n"},
      {3, "\n+ ORVE 12 Dec 17:43:36 begin, ORVTOOLS; STAT  [1.21]\n"},
  };
  // Each case removes the log first, so format 0 writes its file header again.
  for (const auto& c : cases) {
    removeFile(dir.file("orvex.log"));
    config().logFormat = static_cast<std::uint8_t>(c.format);
    pinClock(twelveDec2026);
    openLog("ORVTOOLS; STAT");
    EXPECT_EQ(logText(), c.begin) << c.format;
    closeLog();
  }
}

TEST_F(LogTest, TheCountrysTimeSeparatorIsTakenWhenTheLogOpens) {
  // Set before openLog, because the separator in use is read when the log opens.
  setTimeSeparator('.');
  config().logFormat = 2;
  openLog("ORVOUT");
  EXPECT_EQ(logTime(), "17.43.36");
  EXPECT_EQ(logStamp(), "10 Dec 17.43.36");
  ConsoleCapture capture;
  logMessage(logOnly, "x");
  closeLog();
  // The separator shows in the message lines too, not only in logTime and logStamp.
  EXPECT_EQ(logText(), "\n----------  Tue 10 Dec 91, ORVOUT   [1.21]\n# 17.43.36  x\n");
}

}  // namespace
}  // namespace orv

/*
 * Checks conversion of a text file into message text. Line ends of any style become single CRs,
 * and a missing final line end is added. Ctrl-Z or a zero byte ends the text. Control characters
 * other than tab and 0x01 are dropped with a console notice, while bytes from 0x80 up are kept.
 * Copying appends the filtered text behind what the message file already holds.
 */
#include <gtest/gtest.h>

#include "foundation/text_filter.h"
#include "platform/console.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

TEST(FilterMessageText, MakesMessageLinesAndReportsDroppedCharacters) {
  struct Case {
    std::string source;
    std::string message;
    std::string screen;
  } cases[] = {
      {"one\r\ntwo\r\n", "one\rtwo\r", ""},
      {"one\ntwo", "one\rtwo\r", ""},
      {"old\rmac\r", "old\rmac\r", ""},
      {"a\tb\fc\x07\n", "a\tbc\r", "  Invalid character '0xC' in text file\n  Invalid character '0x7' in text file\n"},
      {"\x7F\x1B\x01x", "\x01x\r", "  Invalid character '0x7F' in text file\n  Invalid character '0x1B' in text file\n"},
      {"kept\x1Alost\n", "kept\r", ""},
      {"kept\r\n\0lost", "kept\r", ""},
      {"", "", ""},
      {"\n\n", "\r\r", ""},
      {"   \n", "   \r", ""},
      {"\x0C\n", "\r", "  Invalid character '0xC' in text file\n"},
      {"\xC4\xCD\x80\xFF", "\xC4\xCD\x80\xFF\r", ""},
  };
  for (const auto& c : cases) {
    // A fresh capture per case keeps one case's notices out of the next case's check.
    ConsoleCapture capture;
    EXPECT_EQ(filterMessageText(c.source), c.message) << c.source;
    EXPECT_EQ(capture.out(), c.screen) << c.source;
  }
}

TEST(CopyTextIntoMessage, AppendsBehindWhatIsAlreadyWritten) {
  TempDir dir;
  dir.writeFile("news.txt", "Hello\r\nWorld");
  File source = File::open(dir.file("NEWS.TXT"), File::Mode::Read);
  File message = File::open(dir.file("1.MSG"), File::Mode::Create);
  ASSERT_TRUE(message.writeAll(std::string("HEADER")));
  EXPECT_TRUE(copyTextIntoMessage(source, message));
  message.writeAll(std::string(1, '\0'));
  message.close();
  EXPECT_EQ(dir.readFile("1.MSG"), std::string("HEADERHello\rWorld\r\0", 19));
}

}  // namespace
}  // namespace orv

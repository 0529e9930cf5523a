// The fixture builder is what later command tests stand on, so its layouts are checked here.
#include <gtest/gtest.h>

#include "support/hudson_base.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

TEST(HudsonFixture, LaysTextsOutBlockAfterBlockAndReadsThemBack) {
  TempDir dir;
  // Texts of 300, 0 and 6 bytes need 2, 0 and 1 blocks of 256 bytes. The empty text takes no
  // block, yet its start is the next free block, 2.
  std::vector<BaseMessage> messages = {
      {.text = std::string(300, 'a')},
      {.text = ""},
      {.text = "short\r"},
  };
  writeHudsonBase(dir.path(), messages);
  std::vector<MessageHeader> headers = readHeaders(dir.path());
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(std::vector<int>({headers[0].startBlock, headers[0].numBlocks, headers[1].startBlock,
                              headers[1].numBlocks, headers[2].startBlock, headers[2].numBlocks}),
            std::vector<int>({0, 2, 2, 0, 2, 1}));
  // Three blocks in all, each stored as 256 bytes.
  EXPECT_EQ(dir.readBytes("MSGTXT.BBS").size(), 3u * 256);
  EXPECT_EQ(readTexts(dir.path()), (std::vector<std::string>{std::string(300, 'a'), "", "short\r"}));
  // Message numbers start at 1, so the third is 3.
  EXPECT_EQ(headers[2].msgNum, 3);
}

TEST(HudsonFixture, NetmailMessageFieldsSitAtTheirOffsets) {
  NetmailMessage m;
  m.from = "Joe";
  m.to = "Ann";
  m.subject = "Subj";
  m.dateTime = "05 Dec 91  17:43:36";
  m.origZone = 2;
  m.origNet = 280;
  m.origNode = 100;
  m.origPoint = 4;
  m.destZone = 1;
  m.destNet = 0x1234;
  m.destNode = 5;
  m.destPoint = 6;
  m.attribute = 0x0181;
  m.text = "Hi\r";
  std::string bytes = encodeNetmailMessage(m);
  // The 190-byte header, then the text and its terminating zero.
  ASSERT_EQ(bytes.size(), 190u + 4);
  // Reads a little-endian 16-bit word at the given offset.
  auto at16 = [&](std::size_t offset) {
    return static_cast<unsigned>(static_cast<std::uint8_t>(bytes[offset]) | static_cast<std::uint8_t>(bytes[offset + 1]) << 8);
  };
  EXPECT_EQ(bytes.substr(0, 4), std::string("Joe\0", 4));
  EXPECT_EQ(bytes.substr(36, 4), std::string("Ann\0", 4));
  EXPECT_EQ(bytes.substr(72, 5), std::string("Subj\0", 5));
  EXPECT_EQ(bytes.substr(144, 20), std::string("05 Dec 91  17:43:36\0", 20));
  // Offsets 166 destNode, 168 origNode, 172 origNet, 174 destNet, 176 destZone, 178 origZone, 180
  // destPoint, 182 origPoint and 186 attribute follow the stored header order.
  EXPECT_EQ(std::vector<unsigned>({at16(166), at16(168), at16(172), at16(174), at16(176), at16(178), at16(180),
                                   at16(182), at16(186)}),
            std::vector<unsigned>({5, 100, 280, 0x1234, 1, 2, 6, 4, 0x0181}));
  EXPECT_EQ(bytes.substr(190), std::string("Hi\r\0", 4));
}

}  // namespace
}  // namespace orv

/*
 * Checks the stored netmail message support: the 190-byte header layout and its round trip, how
 * new N.msg files are numbered above the highest existing one, and the kludge lines written at the
 * start of a message. Every test runs against a fresh in-memory configuration with the clock
 * pinned to one second. MSGID serials therefore depend only on the configuration's counter.
 * TearDown unpins the clock so later suites see real time.
 */
#include <gtest/gtest.h>

#include <set>

#include "foundation/bytes.h"
#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

constexpr std::time_t tenDec1991 = 692387016;  // Tue 10 Dec 1991 17:43:36, low 16 bits fcc8

class NetmailFileTest : public ::testing::Test {
 protected:
  // The pinned time fixes the time part of every MSGID serial below. The in-memory record supplies
  // the msgid counter and netmail path that the functions read and bump.
  void SetUp() override {
    useConfigInMemory(freshConfigRecord(false));
    pinClock(tenDec1991);
  }
  void TearDown() override { pinClock(std::nullopt); }
  // Each test gets its own directory, so message numbering starts from an empty folder.
  TempDir dir;
};

TEST_F(NetmailFileTest, HeaderFieldsSitAtTheirOffsets) {
  StoredMessageHeader h;
  setFieldText(h.fromUserName, "Joe Sysop");
  setFieldText(h.toUserName, "Areafix");
  setFieldText(h.subject, "/home/joe/file.zip");
  setFieldText(h.dateTime, "10 Dec 91  17:43:36");
  // Each of the 13 word fields gets a distinct value with equal high and low bytes (0x0101, 0x0202
  // … 0x0D0D). Both bytes of field i then read i+1 whatever the byte order, and a field at the
  // wrong offset shows up as a wrong number.
  std::uint16_t value = 0x0101;
  for (std::uint16_t* field : {&h.timesRead, &h.destNode, &h.origNode, &h.cost, &h.origNet, &h.destNet, &h.destZone,
                               &h.origZone, &h.destPoint, &h.origPoint, &h.replyTo, &h.attribute, &h.nextReply}) {
    *field = value;
    value = static_cast<std::uint16_t>(value + 0x0101);
  }
  std::vector<std::uint8_t> bytes = encodeStoredMessageHeader(h);
  ASSERT_EQ(bytes.size(), 190u);
  // Texts sit in fixed-width, zero-padded fields: from at 0, to at 36, subject at 72 and date at
  // 144. The date's 20 bytes are its 19 characters and the terminating zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[0]), 10), std::string("Joe Sysop\0", 10));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[36]), 7), "Areafix");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[72]), 18), "/home/joe/file.zip");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[144]), 20), std::string("10 Dec 91  17:43:36\0", 20));
  for (std::size_t i = 0; i < 13; ++i) {  // 164 timesRead .. 188 nextReply
    EXPECT_EQ(bytes[164 + 2 * i], i + 1) << i;
    EXPECT_EQ(bytes[165 + 2 * i], i + 1) << i;
  }
  bytes.push_back(0x42);  // text behind the header is not part of it
  // Decoding reads only the first 190 bytes, so re-encoding gives back exactly the header without
  // the appended byte.
  EXPECT_EQ(encodeStoredMessageHeader(decodeStoredMessageHeader(bytes)),
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 190));
}

TEST_F(NetmailFileTest, NumbersFollowTheHighestMessage) {
  // An empty directory has no highest number, so the first file made is 1.msg.
  EXPECT_EQ(highestMessageNumber(dir.path()), 0u);
  NewMessageFile first = createMessageFile(dir.path());
  ASSERT_TRUE(first.file.isOpen());
  EXPECT_EQ(first.number, 1u);
  EXPECT_EQ(first.path, dir.file("1.msg"));
  // Only names made of digits plus .MSG in any case count: README.MSG and 99.TXT are skipped, so
  // 12 is the highest.
  for (const char* name : {"7.MSG", "12.msg", "README.MSG", "99.TXT"}) dir.writeFile(name, "x");
  EXPECT_EQ(highestMessageNumber(dir.path()), 12u);
  dir.makeDirectory("13.MSG");  // not a message, but the name is taken
  // Numbering tries 13, one above the highest message, finds that name in use as a directory and
  // moves on to 14.
  NewMessageFile next = createMessageFile(dir.path());
  ASSERT_TRUE(next.file.isOpen());
  EXPECT_EQ(next.number, 14u);
  EXPECT_EQ(next.path, dir.file("14.msg"));
}

TEST_F(NetmailFileTest, NetmailPathOfTheConfigurationIsTheDefault) {
  // With no directory argument, both functions use the configuration's netmail path.
  setFieldText(config().netmailPath, dir.path());
  dir.writeFile("3.MSG", "x");
  EXPECT_EQ(highestMessageNumber(), 3u);
  EXPECT_EQ(createMessageFile().number, 4u);
  EXPECT_TRUE(dir.exists("4.msg"));
}

TEST_F(NetmailFileTest, AMissingDirectoryGivesNoFile) {
  // A directory that does not exist still yields the path the file would have had, with number 1,
  // but no open file.
  NewMessageFile none = createMessageFile(dir.file("missing"));
  EXPECT_FALSE(none.file.isOpen());
  EXPECT_EQ(none.path, dir.file("missing/1.msg"));
}

TEST_F(NetmailFileTest, KludgesOfAMessageToAPoint) {
  // The counter is used for the MSGID line and then incremented once per line, 0x1233 to 0x1234.
  // The serial's last digit follows its low bits, 3 then 4.
  config().msgidCounter = 0x1233;
  // Within one zone, INTL appears only when the first argument is true, and it lists the
  // destination before the origin. TOPT carries the destination's point 6.
  EXPECT_EQ(netmailKludges(false, {1, 4, 5, 6}, {1, 2, 3, 0}),
            "\x01MSGID: 1:2/3@FidoNet 003fcc83\r"
            "\x01TOPT 6\r"
            "\x01PID: ORVEX 1.21\r");
  EXPECT_EQ(config().msgidCounter, 0x1234);
  EXPECT_EQ(netmailKludges(true, {1, 4, 5, 6}, {1, 2, 3, 0}),
            "\x01INTL 1:4/5 1:2/3\r"
            "\x01MSGID: 1:2/3@FidoNet 003fcc84\r"
            "\x01TOPT 6\r"
            "\x01PID: ORVEX 1.21\r");
}

TEST_F(NetmailFileTest, KludgesFromAPointInAnotherZone) {
  // Here the zones differ, so INTL appears even with false. An origin point shows as .5 in the
  // MSGID address, which then has no @FidoNet domain, and adds an FMPT line.
  EXPECT_EQ(netmailKludges(false, {1, 4, 5, 0}, {7, 280, 4100, 5}),
            "\x01INTL 1:4/5 7:280/4100\r"
            "\x01MSGID: 7:280/4100.5 004fcc80\r"
            "\x01" "FMPT 5\r"
            "\x01PID: ORVEX 1.21\r");
}

// Sixteen serials share a second; the seventeenth moves the time part on rather than repeat one.
TEST_F(NetmailFileTest, MsgidSerialsOfOneSecondMoveTheTimePartOnAfterSixteen) {
  config().msgidCounter = 65534;
  std::vector<std::string> lines;
  // Starting at 65534, the counter wraps after two lines, so 33 lines cover the wrap and two moves
  // of the time part.
  for (int i = 0; i < 33; ++i) lines.push_back(makeMsgidLine({2, 280, 100, 0}));
  EXPECT_EQ(lines[0], "\x01MSGID: 2:280/100@FidoNet 064fcc8e\r");
  EXPECT_EQ(lines[1], "\x01MSGID: 2:280/100@FidoNet 064fcc8f\r");
  EXPECT_EQ(lines[2], "\x01MSGID: 2:280/100@FidoNet 064fcc80\r");  // the counter wrapped to 0
  EXPECT_EQ(lines[15], "\x01MSGID: 2:280/100@FidoNet 064fcc8d\r");
  EXPECT_EQ(lines[16], "\x01MSGID: 2:280/100@FidoNet 064fcc9e\r");
  EXPECT_EQ(lines[32], "\x01MSGID: 2:280/100@FidoNet 064fccae\r");
  // 65534 plus 33 steps wraps through 0 and ends at 31.
  EXPECT_EQ(config().msgidCounter, 31);
  // A later second starts afresh with the real time; a counter set back moves the time part on.
  pinClock(tenDec1991 + 5);
  EXPECT_EQ(makeMsgidLine({2, 280, 100, 0}), "\x01MSGID: 2:280/100@FidoNet 064fccdf\r");
  // The counter's low digit is f again within the same second, so the serial becomes ef instead of
  // repeating df.
  config().msgidCounter = 0x1f;
  EXPECT_EQ(makeMsgidLine({2, 280, 100, 0}), "\x01MSGID: 2:280/100@FidoNet 064fccef\r");
}

TEST_F(NetmailFileTest, AThousandMsgidsInOneSecondAreDistinct) {
  std::set<std::string> serials;
  // A thousand lines in one second run through many sixteen-serial groups. The set size shows no
  // line repeats, and the counter advances exactly once per line.
  for (int i = 0; i < 1000; ++i) serials.insert(makeMsgidLine({2, 280, 100, 0}));
  EXPECT_EQ(serials.size(), 1000u);
  EXPECT_EQ(config().msgidCounter, 1000);
}

TEST_F(NetmailFileTest, KludgesGoIntoTheMessageFile) {
  NewMessageFile message = createMessageFile(dir.path());
  ASSERT_TRUE(message.file.isOpen());
  // Origin and destination share a zone and have no points, so only the MSGID and PID lines are
  // written.
  ASSERT_TRUE(writeNetmailKludges(false, {2, 280, 1, 0}, {2, 280, 100, 0}, message.file));
  message.file.close();
  EXPECT_EQ(dir.readFile("1.msg"), "\x01MSGID: 2:280/100@FidoNet 064fcc80\r\x01PID: ORVEX 1.21\r");
  // makePidLine gives the same line that ends the written kludges.
  EXPECT_EQ(makePidLine(), "\x01PID: ORVEX 1.21\r");
}

}  // namespace
}  // namespace orv

/*
 * Checks the fixed-size little-endian records of the message base. Each field of the header and of
 * the small records is placed at its byte offset by hand, and the result is compared with encode.
 * Random bytes must come through decode and encode unchanged, and counted strings are read with a
 * clamped length and written cut to size with zeros behind.
 */
#include "msgbase/records.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace orv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Puts a little-endian u16 at an offset of an expected record.
void put16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
  // Low byte first, then the high byte.
  bytes[offset] = static_cast<std::uint8_t>(value);
  bytes[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void putCounted(Bytes& bytes, std::size_t offset, const std::string& text) {
  // Length byte first, then the characters; the caller keeps the text within the field.
  bytes[offset] = static_cast<std::uint8_t>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) bytes[offset + 1 + i] = static_cast<std::uint8_t>(text[i]);
}

template <class Array>
Bytes asVector(const Array& array) {
  return Bytes(array.begin(), array.end());
}

TEST(MessageHeaderRecord, EncodesEveryFieldAtItsOffset) {
  MessageHeader h;
  h.msgNum = 0x1234;
  h.prevReply = 0x0102;
  h.nextReply = 0x0304;
  h.timesRead = 0x0506;
  h.startBlock = 0xA0B0;
  h.numBlocks = 0x0007;
  h.destNet = 280;
  h.destNode = 100;
  h.origNet = 0x8001;
  h.origNode = 0xFFFE;
  h.destZone = 2;
  h.origZone = 3;
  h.cost = 0x4321;
  h.msgAttr = messageAttr::deleted | messageAttr::received;
  h.netAttr = netAttr::crash;
  h.board = 200;
  h.postTime.setText("09:05");
  h.postDate.setText("03-07-93");
  h.whoTo.setText("Joe Sysop");
  h.whoFrom.setText("Anne \x82l\xE9ve");  // code page 437 bytes pass as they are
  h.subject.setText("Re: the subject");

  // 187 bytes are expected. The counted strings show how: postTime at 27 takes 1 + 5 = 6 bytes up
  // to 33, postDate 1 + 8 up to 42, whoTo and whoFrom 36 bytes each up to 78 and 114, and subject
  // the last 73 bytes up to 187.
  Bytes expected(187, 0);
  put16(expected, 0, 0x1234);
  put16(expected, 2, 0x0102);
  put16(expected, 4, 0x0304);
  put16(expected, 6, 0x0506);
  put16(expected, 8, 0xA0B0);
  put16(expected, 10, 0x0007);
  put16(expected, 12, 280);
  put16(expected, 14, 100);
  put16(expected, 16, 0x8001);
  put16(expected, 18, 0xFFFE);
  expected[20] = 2;
  expected[21] = 3;
  put16(expected, 22, 0x4321);
  expected[24] = 0x11;
  expected[25] = 0x08;
  expected[26] = 200;
  putCounted(expected, 27, "09:05");
  putCounted(expected, 33, "03-07-93");
  putCounted(expected, 42, "Joe Sysop");
  putCounted(expected, 78, "Anne \x82l\xE9ve");
  putCounted(expected, 114, "Re: the subject");

  EXPECT_EQ(asVector(h.encode()), expected);
  // Decoding the expected bytes must give back the same header, so the two directions agree.
  EXPECT_EQ(MessageHeader::decode(expected), h);
  EXPECT_TRUE(h.isDeleted());
  EXPECT_TRUE(h.isReceived());
}

TEST(SmallRecords, EncodeEveryFieldAtItsOffset) {
  // An index entry is 3 bytes: a u16 number, here the deleted marker encoded as FF FF, then the
  // board byte.
  MessageIndexEntry index{MessageIndexEntry::deletedNumber, 17};
  EXPECT_EQ(asVector(index.encode()), (Bytes{0xFF, 0xFF, 17}));
  EXPECT_EQ(asVector(MessageIndexEntry{0x0102, 200}.encode()), (Bytes{0x02, 0x01, 200}));

  ToIndexEntry to;
  to.whoTo.setText(ToIndexEntry::receivedText);
  // The to-index entry is 36 bytes: a length byte and 35 characters.
  Bytes expectedTo(36, 0);
  putCounted(expectedTo, 0, "* Received *");
  EXPECT_EQ(asVector(to.encode()), expectedTo);

  TextBlock block;
  block.text.setText("Hello\r");
  Bytes expectedBlock(256, 0);
  putCounted(expectedBlock, 0, "Hello\r");
  EXPECT_EQ(asVector(block.encode()), expectedBlock);

  MessageBaseInfo info;
  info.lowMsg = 1;
  info.highMsg = 0x1234;
  info.totalActive = 0x0305;
  info.activeMsgs[0] = 0x0102;
  info.activeMsgs[199] = 0xFFEE;
  // 406 bytes: three u16 counters, then 200 u16 board counters from offset 6, so activeMsgs[199]
  // sits at 6 + 2 * 199 = 404.
  Bytes expectedInfo(406, 0);
  put16(expectedInfo, 0, 1);
  put16(expectedInfo, 2, 0x1234);
  put16(expectedInfo, 4, 0x0305);
  put16(expectedInfo, 6, 0x0102);
  put16(expectedInfo, 404, 0xFFEE);
  EXPECT_EQ(asVector(info.encode()), expectedInfo);

  LastReadRecord lastRead;
  lastRead.lastRead[0] = 7;
  lastRead.lastRead[199] = 0x0809;
  // 200 u16 values, so lastRead[199] sits at 398.
  Bytes expectedLastRead(400, 0);
  put16(expectedLastRead, 0, 7);
  put16(expectedLastRead, 398, 0x0809);
  EXPECT_EQ(asVector(lastRead.encode()), expectedLastRead);

  UserRecord user;
  user.leading[0] = 'J';
  user.highMsgRead = 0xBEEF;
  user.trailing[25] = 0x7F;
  // 158 bytes with highMsgRead at 130; trailing[25] at 157 puts trailing at 132 to 157.
  Bytes expectedUser(158, 0);
  expectedUser[0] = 'J';
  put16(expectedUser, 130, 0xBEEF);
  expectedUser[157] = 0x7F;
  EXPECT_EQ(asVector(user.encode()), expectedUser);
}

// Any bytes at all, damaged counted strings included, come back unchanged.
template <class Record>
void expectRoundTrip(std::mt19937& random) {
  for (int round = 0; round < 20; ++round) {
    Bytes bytes(Record::size);
    // The generator is seeded with a fixed value, so every run sees the same bytes.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    // Random bytes include length bytes above a field's capacity and non-zero padding, so decode
    // must keep every raw byte for encode to reproduce them.
    EXPECT_EQ(asVector(Record::decode(bytes).encode()), bytes) << "record of " << Record::size << " bytes";
  }
}

TEST(AllRecords, CarryEveryByteThroughDecodeAndEncode) {
  std::mt19937 random(4711);
  expectRoundTrip<MessageHeader>(random);
  expectRoundTrip<TextBlock>(random);
  expectRoundTrip<MessageIndexEntry>(random);
  expectRoundTrip<ToIndexEntry>(random);
  expectRoundTrip<MessageBaseInfo>(random);
  expectRoundTrip<LastReadRecord>(random);
  expectRoundTrip<UserRecord>(random);
}

TEST(CountedStrings, ReadClampedAndWriteCutWithZerosBehind) {
  CountedString<5> field;
  // A length above the capacity of 5 is read as 5.
  field.length = 200;  // damaged length byte
  field.chars = {'1', '2', ':', '3', '4'};
  EXPECT_EQ(field.text(), "12:34");

  // With length 0 the text is empty, though characters are still stored behind it.
  field.length = 0;  // empty field: the bytes behind it do not count
  EXPECT_EQ(field.text(), "");

  // Longer text is cut to the capacity, and the length is set to 5.
  field.setText("abcdefgh");
  EXPECT_EQ(field.length, 5);
  EXPECT_EQ(field.text(), "abcde");

  field.setText("xy");
  EXPECT_EQ(field.length, 2);
  // Shorter text zeroes the rest, so the earlier "cde" does not linger.
  EXPECT_EQ(field.chars, (std::array<char, 5>{'x', 'y', 0, 0, 0}));
}

}  // namespace
}  // namespace orv

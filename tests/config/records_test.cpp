/*
 * Checks the fixed byte layouts of AreaRecord (686 bytes), AreaIndexEntry (54) and NodeRecord
 * (97). Decoding then encoding must give back every byte, each field must land at its offset with
 * multi-byte numbers stored low byte first, newAreaRecord must produce the editor's defaults, and
 * exportCount must stop at the first unused export.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "config/area_record.h"
#include "config/node_record.h"
#include "foundation/bytes.h"

namespace orv {
namespace {

// Fills a buffer with i * 7 + 3 cut to a byte (i = 37 gives 262, stored as 6), so neighbouring
// bytes differ and a field copied to the wrong place or dropped changes the output.
std::vector<std::uint8_t> patternBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

// Every byte, gaps and text behind the terminators included, survives a decode and encode.
TEST(Records, CarryEveryByteThrough) {
  auto area = patternBytes(AreaRecord::size);
  EXPECT_EQ(encodeAreaRecord(decodeAreaRecord(area)), area);
  auto entry = patternBytes(AreaIndexEntry::size);
  EXPECT_EQ(encodeAreaIndexEntry(decodeAreaIndexEntry(entry)), entry);
  auto node = patternBytes(NodeRecord::size);
  EXPECT_EQ(encodeNodeRecord(decodeNodeRecord(node)), node);
}

TEST(Records, AreaRecordFieldsSitAtTheirOffsets) {
  AreaRecord r;
  setFieldText(r.areaName, "FIDO.NEWS");
  setFieldText(r.comment, "News");
  r.board = 12;
  r.group = 'A';
  setFieldText(r.originLine, "Origin");
  r.originAka = 2;
  r.seenByAkas[0] = 1;
  r.seenByAkas[15] = 9;
  r.areaFlags = 0x93;
  r.statMessages = 0x1234;
  r.statDupes = 0x5678;
  r.reserved190[0] = 0xA1;
  r.reserved190[7] = 0xA8;
  r.keepDays = 30;
  r.keepMessages = 0x0201;
  r.reserved201[0] = 0xB1;
  r.reserved201[4] = 0xB5;
  // An address takes 8 bytes as zone, net, node and point, each 16 bits low byte first: 280 =
  // 0x0118 is stored as 0x18, 0x01.
  r.exports[0] = FidoAddress{2, 280, 1, 0};
  // The last of the 60 exports starts at 206 + 59 * 8 = 678 and ends the record at 686.
  r.exports[59] = FidoAddress{0x0102, 0x0304, 0x0506, 0x0708};
  auto b = encodeAreaRecord(r);
  ASSERT_EQ(b.size(), 686u);
  // Each text check includes the terminating zero byte after the text.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0]), 10), std::string("FIDO.NEWS\0", 10));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[41]), 5), std::string("News\0", 5));
  EXPECT_EQ(b[102], 12);
  EXPECT_EQ(b[103], 'A');
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[104]), 7), std::string("Origin\0", 7));
  EXPECT_EQ(b[168], 2);
  EXPECT_EQ(b[169], 1);
  EXPECT_EQ(b[184], 9);
  EXPECT_EQ(b[185], 0x93);
  EXPECT_EQ(b[186], 0x34);
  EXPECT_EQ(b[187], 0x12);
  EXPECT_EQ(b[188], 0x78);
  EXPECT_EQ(b[189], 0x56);
  EXPECT_EQ(b[190], 0xA1);
  EXPECT_EQ(b[197], 0xA8);
  EXPECT_EQ(b[198], 30);
  EXPECT_EQ(b[199], 0x01);
  EXPECT_EQ(b[200], 0x02);
  EXPECT_EQ(b[201], 0xB1);
  EXPECT_EQ(b[205], 0xB5);
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 206, b.begin() + 214),
            (std::vector<std::uint8_t>{2, 0, 0x18, 1, 1, 0, 0, 0}));
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 678, b.end()),
            (std::vector<std::uint8_t>{2, 1, 4, 3, 6, 5, 8, 7}));
}

TEST(Records, IndexEntryAndNodeFieldsSitAtTheirOffsets) {
  AreaIndexEntry e;
  setFieldText(e.areaName, "LOCAL.CHAT");
  e.board = 7;
  e.group = 'B';
  e.statMessages = 0x0102;
  e.statDupes = 0x0304;
  e.recordNumber = 0x0506;
  auto b = encodeAreaIndexEntry(e);
  ASSERT_EQ(b.size(), 54u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&b[0]), 11), std::string("LOCAL.CHAT\0", 11));
  // After the 41-byte name come board, group, the two counters and the record number, each number
  // low byte first, then five zero bytes up to 54.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 41, b.end()),
            (std::vector<std::uint8_t>{7, 'B', 2, 1, 4, 3, 6, 5, 0, 0, 0, 0, 0}));

  NodeRecord n;
  n.address = FidoAddress{2, 280, 1, 3};
  setFieldText(n.password, "SECRET");
  n.status = nodeStatus::crash;
  n.packer = noCompression;
  setFieldText(n.groups, "ABZ");
  n.capability = 1;
  n.nodeFlags = nodeFlag::direct | nodeFlag::autoAdded;
  // reserved61 begins at offset 61, so index 35 is the record's last byte, 96.
  n.reserved61[35] = 0xEE;
  auto nb = encodeNodeRecord(n);
  ASSERT_EQ(nb.size(), 97u);
  EXPECT_EQ(std::vector<std::uint8_t>(nb.begin(), nb.begin() + 8), (std::vector<std::uint8_t>{2, 0, 0x18, 1, 1, 0, 3, 0}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nb[8]), 7), std::string("SECRET\0", 7));
  EXPECT_EQ(nb[29], 2);
  // noCompression is stored as 255 in the packer byte at 30.
  EXPECT_EQ(nb[30], 255);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&nb[31]), 4), std::string("ABZ\0", 4));
  EXPECT_EQ(nb[58], 1);
  // capability 1 sits at 58, byte 59 stays 0 and the combined node flags appear at 60.
  EXPECT_EQ(nb[59], 0);
  EXPECT_EQ(nb[60], 0x0A);
  EXPECT_EQ(nb[96], 0xEE);
}

TEST(Records, NewAreaRecordAsTheEditorCreatesIt) {
  ConfigRecord config;
  // A default ConfigRecord gives an all-zero record except group '?', origin AKA 1, first seen-by
  // AKA 1 and flag byte 0x01.
  AreaRecord plain = newAreaRecord(config);
  auto bytes = encodeAreaRecord(plain);
  std::vector<std::uint8_t> expected(686, 0);
  expected[103] = '?';
  expected[168] = 1;
  expected[169] = 1;
  expected[185] = 0x01;
  EXPECT_EQ(bytes, expected);

  // The origin line of a new area is copied from the configuration's default origin.
  setFieldText(config.defaultOrigin, "The Sample BBS");
  EXPECT_EQ(fieldText(newAreaRecord(config).originLine), "The Sample BBS");
}

TEST(Records, ExportCountStopsAtTheFirstUnusedEntry) {
  AreaRecord r;
  EXPECT_EQ(r.exportCount(), 0u);
  r.exports[0] = FidoAddress{2, 280, 1, 0};
  r.exports[1] = FidoAddress{2, 280, 2, 0};
  // Entry 2 is unused, so entry 3 is not counted.
  r.exports[3] = FidoAddress{2, 280, 4, 0};  // behind the end of the list
  EXPECT_EQ(r.exportCount(), 2u);
  // With every entry in use the count reaches the full 60.
  for (auto& a : r.exports) a = FidoAddress{1, 1, 1, 0};
  EXPECT_EQ(r.exportCount(), 60u);
}

}  // namespace
}  // namespace orv

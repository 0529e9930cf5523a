/*
 * Encodes and decodes each base record as little-endian bytes in file order. Decoding reads
 * through ByteReader from the first `size` bytes of the span. Encoding fills a zeroed fixed array
 * through FixedWriter, which advances one position field by field. The static_asserts tie each
 * record's field sizes to its declared size, so changing one without the other stops the build.
 */
#include "msgbase/records.h"

#include <cstring>

#include "foundation/bytes.h"

namespace orv {
namespace {

// Writes a record into its fixed-size byte array, field by field.
template <std::size_t N>
class FixedWriter {
 public:
  // The writes stay inside the array only because each encode writes exactly the fields the size
  // asserts below count.
  void u8(std::uint8_t v) { bytes_[pos_++] = v; }
  // Low byte first: 0x1234 is written as 0x34, 0x12.
  void u16(std::uint16_t v) {
    bytes_[pos_++] = static_cast<std::uint8_t>(v);
    bytes_[pos_++] = static_cast<std::uint8_t>(v >> 8);
  }
  // The two's-complement bit pattern is written, so -1 becomes FF FF.
  void i16(std::int16_t v) { u16(static_cast<std::uint16_t>(v)); }
  template <std::size_t M>
  void raw(const std::array<std::uint8_t, M>& in) {
    std::memcpy(bytes_.data() + pos_, in.data(), M);
    pos_ += M;
  }
  template <std::size_t M>
  void counted(const CountedString<M>& field) {
    // The length byte is written as stored, even above the capacity, and all M character bytes
    // follow, so bytes behind the text survive.
    u8(field.length);
    std::memcpy(bytes_.data() + pos_, field.chars.data(), M);
    pos_ += M;
  }
  std::array<std::uint8_t, N> done() const { return bytes_; }

 private:
  std::array<std::uint8_t, N> bytes_{};
  std::size_t pos_ = 0;
};

template <std::size_t M>
void readCounted(ByteReader& in, CountedString<M>& field) {
  // The length byte is kept as read; textLength clamps it only when the text is used.
  field.length = in.u8();
  in.raw(field.chars);
}

// The sum of the field sizes is the record size.
static_assert(10 * 2 + 2 * 1 + 2 + 3 * 1 + CountedString<5>::size + CountedString<8>::size +
                      2 * CountedString<35>::size + CountedString<72>::size ==
              MessageHeader::size);
static_assert(CountedString<TextBlock::capacity>::size == TextBlock::size);
static_assert(2 + 1 == MessageIndexEntry::size);
static_assert(CountedString<35>::size == ToIndexEntry::size);
// Three counters plus 200 board counts make 6 + 400 = 406 bytes, so the lock bytes 406 and 407 lie
// just past the record.
static_assert(3 * 2 + maxBoards * 2 == MessageBaseInfo::size);
static_assert(maxBoards * 2 == LastReadRecord::size);
// 130 leading bytes + 2 + 26 trailing bytes = 158.
static_assert(UserRecord::highMsgReadOffset + 2 + std::tuple_size_v<decltype(UserRecord::trailing)> ==
              UserRecord::size);

}  // namespace

MessageHeader MessageHeader::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  MessageHeader h;
  h.msgNum = in.u16();
  h.prevReply = in.u16();
  h.nextReply = in.u16();
  h.timesRead = in.u16();
  h.startBlock = in.u16();
  h.numBlocks = in.u16();
  h.destNet = in.u16();
  h.destNode = in.u16();
  h.origNet = in.u16();
  h.origNode = in.u16();
  // Zones are single bytes while nets and nodes are 16-bit, so the order must match the file: ten
  // words, two zone bytes, then cost.
  h.destZone = in.u8();
  h.origZone = in.u8();
  h.cost = in.u16();
  h.msgAttr = in.u8();
  h.netAttr = in.u8();
  h.board = in.u8();
  // Each counted string takes its capacity plus one byte whatever its length, so the offsets of
  // later fields never depend on the text.
  readCounted(in, h.postTime);
  readCounted(in, h.postDate);
  readCounted(in, h.whoTo);
  readCounted(in, h.whoFrom);
  readCounted(in, h.subject);
  return h;
}

MessageHeader::Bytes MessageHeader::encode() const {
  FixedWriter<size> out;
  out.u16(msgNum);
  out.u16(prevReply);
  out.u16(nextReply);
  out.u16(timesRead);
  out.u16(startBlock);
  out.u16(numBlocks);
  out.u16(destNet);
  out.u16(destNode);
  out.u16(origNet);
  out.u16(origNode);
  out.u8(destZone);
  out.u8(origZone);
  out.u16(cost);
  out.u8(msgAttr);
  out.u8(netAttr);
  out.u8(board);
  out.counted(postTime);
  out.counted(postDate);
  out.counted(whoTo);
  out.counted(whoFrom);
  out.counted(subject);
  return out.done();
}

TextBlock TextBlock::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  TextBlock block;
  readCounted(in, block.text);
  return block;
}

TextBlock::Bytes TextBlock::encode() const {
  FixedWriter<size> out;
  out.counted(text);
  return out.done();
}

MessageIndexEntry MessageIndexEntry::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  MessageIndexEntry entry;
  // Read signed so that a deleted entry's 65535 comes out as deletedNumber, -1.
  entry.msgNum = in.i16();
  entry.board = in.u8();
  return entry;
}

MessageIndexEntry::Bytes MessageIndexEntry::encode() const {
  FixedWriter<size> out;
  out.i16(msgNum);
  out.u8(board);
  return out.done();
}

ToIndexEntry ToIndexEntry::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  ToIndexEntry entry;
  readCounted(in, entry.whoTo);
  return entry;
}

ToIndexEntry::Bytes ToIndexEntry::encode() const {
  FixedWriter<size> out;
  out.counted(whoTo);
  return out.done();
}

MessageBaseInfo MessageBaseInfo::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  MessageBaseInfo info;
  info.lowMsg = in.u16();
  info.highMsg = in.u16();
  info.totalActive = in.u16();
  // activeMsgs[b - 1] counts board b; the 200 counts follow the three counters from offset 6.
  for (auto& count : info.activeMsgs) count = in.u16();
  return info;
}

MessageBaseInfo::Bytes MessageBaseInfo::encode() const {
  FixedWriter<size> out;
  out.u16(lowMsg);
  out.u16(highMsg);
  out.u16(totalActive);
  for (auto count : activeMsgs) out.u16(count);
  return out.done();
}

LastReadRecord LastReadRecord::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  LastReadRecord record;
  for (auto& number : record.lastRead) number = in.u16();
  return record;
}

LastReadRecord::Bytes LastReadRecord::encode() const {
  FixedWriter<size> out;
  for (auto number : lastRead) out.u16(number);
  return out.done();
}

UserRecord UserRecord::decode(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes.first(size));
  UserRecord user;
  in.raw(user.leading);
  // highMsgRead sits at byte 130; the other 156 bytes are copied unchanged, so a user record
  // round-trips intact.
  user.highMsgRead = in.u16();
  in.raw(user.trailing);
  return user;
}

UserRecord::Bytes UserRecord::encode() const {
  FixedWriter<size> out;
  out.raw(leading);
  out.u16(highMsgRead);
  out.raw(trailing);
  return out.done();
}

}  // namespace orv

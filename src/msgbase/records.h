#pragma once
// The records of the Hudson message base, each with an explicit little-endian encoding.
// Every byte of a record is kept on decode and written back on encode, including the bytes
// behind the text of a counted string, so a record read and written again is unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orv {

// One length byte followed by `Capacity` character bytes, of which the first `length` are the
// text. A length byte above the capacity (a damaged record) is read as the capacity.
template <std::size_t Capacity>
struct CountedString {
  static constexpr std::size_t capacity = Capacity;
  static constexpr std::size_t size = Capacity + 1;

  std::uint8_t length = 0;
  std::array<char, Capacity> chars{};

  std::size_t textLength() const { return length < Capacity ? length : Capacity; }
  std::string text() const { return std::string(chars.data(), textLength()); }
  // Stores the text cut to the capacity, with zeros behind it.
  void setText(std::string_view value) {
    chars.fill('\0');
    std::size_t count = value.size() < Capacity ? value.size() : Capacity;
    for (std::size_t i = 0; i < count; ++i) chars[i] = value[i];
    length = static_cast<std::uint8_t>(count);
  }
  bool operator==(const CountedString&) const = default;
};

// Base file names (found whatever their case on disk).
inline constexpr const char* headerFileName = "MSGHDR.BBS";
inline constexpr const char* textFileName = "MSGTXT.BBS";
inline constexpr const char* indexFileName = "MSGIDX.BBS";
inline constexpr const char* toIndexFileName = "MSGTOIDX.BBS";
inline constexpr const char* infoFileName = "MSGINFO.BBS";
inline constexpr const char* lastReadFileName = "LASTREAD.BBS";
inline constexpr const char* usersFileName = "USERS.BBS";
inline constexpr const char* echomailListFileName = "ECHOMAIL.BBS";
inline constexpr const char* netmailListFileName = "NETMAIL.BBS";

// Boards are numbered 1 to maxBoards; per-board tables hold element board - 1.
inline constexpr std::size_t maxBoards = 200;

// msgAttr bits.
namespace messageAttr {
inline constexpr std::uint8_t deleted = 0x01;
inline constexpr std::uint8_t unmovedNetmail = 0x02;
inline constexpr std::uint8_t netmail = 0x04;
inline constexpr std::uint8_t privateMsg = 0x08;
inline constexpr std::uint8_t received = 0x10;
inline constexpr std::uint8_t unmovedEchomail = 0x20;
inline constexpr std::uint8_t local = 0x40;
}  // namespace messageAttr

// netAttr bits.
namespace netAttr {
inline constexpr std::uint8_t killSent = 0x01;
inline constexpr std::uint8_t sent = 0x02;
inline constexpr std::uint8_t fileAttached = 0x04;
inline constexpr std::uint8_t crash = 0x08;
inline constexpr std::uint8_t receiptRequest = 0x10;
inline constexpr std::uint8_t auditRequest = 0x20;
inline constexpr std::uint8_t isReceipt = 0x40;
}  // namespace netAttr

// MSGHDR.BBS: one per message.
struct MessageHeader {
  static constexpr std::size_t size = 187;
  using Bytes = std::array<std::uint8_t, size>;

  std::uint16_t msgNum = 0;
  std::uint16_t prevReply = 0;
  std::uint16_t nextReply = 0;
  std::uint16_t timesRead = 0;
  std::uint16_t startBlock = 0;
  std::uint16_t numBlocks = 0;
  std::uint16_t destNet = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNet = 0;
  std::uint16_t origNode = 0;
  std::uint8_t destZone = 0;
  std::uint8_t origZone = 0;
  std::uint16_t cost = 0;
  std::uint8_t msgAttr = 0;
  std::uint8_t netAttr = 0;
  std::uint8_t board = 0;
  CountedString<5> postTime;
  CountedString<8> postDate;
  CountedString<35> whoTo;
  CountedString<35> whoFrom;
  CountedString<72> subject;

  bool isDeleted() const { return (msgAttr & messageAttr::deleted) != 0; }
  bool isReceived() const { return (msgAttr & messageAttr::received) != 0; }

  // Decodes the first `size` bytes (the caller checks the length).
  static MessageHeader decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const MessageHeader&) const = default;
};

// MSGTXT.BBS: 255 characters of text per block at most.
struct TextBlock {
  static constexpr std::size_t size = 256;
  static constexpr std::size_t capacity = 255;
  using Bytes = std::array<std::uint8_t, size>;

  CountedString<capacity> text;

  static TextBlock decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const TextBlock&) const = default;
};

// MSGIDX.BBS: record i describes header record i.
struct MessageIndexEntry {
  static constexpr std::size_t size = 3;
  static constexpr std::int16_t deletedNumber = -1;
  using Bytes = std::array<std::uint8_t, size>;

  std::int16_t msgNum = 0;  // -1 for a deleted header
  std::uint8_t board = 0;

  static MessageIndexEntry decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const MessageIndexEntry&) const = default;
};

// MSGTOIDX.BBS: the addressee of header record i, or a marker text.
struct ToIndexEntry {
  static constexpr std::size_t size = 36;
  using Bytes = std::array<std::uint8_t, size>;
  static constexpr const char* deletedText = "* Deleted *";
  static constexpr const char* receivedText = "* Received *";

  CountedString<35> whoTo;

  static ToIndexEntry decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const ToIndexEntry&) const = default;
};

// MSGINFO.BBS: the one record of counters. The base lock is bytes 406 and 407 of the file:
// Hudson programs lock one or the other (the byte right behind the record, or the one after
// it), so the lock is both together.
struct MessageBaseInfo {
  static constexpr std::size_t size = 406;
  static constexpr std::uint64_t lockOffset = 406;
  static constexpr std::uint64_t lockLength = 2;
  using Bytes = std::array<std::uint8_t, size>;

  std::uint16_t lowMsg = 0;
  std::uint16_t highMsg = 0;
  std::uint16_t totalActive = 0;
  std::array<std::uint16_t, maxBoards> activeMsgs{};

  static MessageBaseInfo decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const MessageBaseInfo&) const = default;
};

// LASTREAD.BBS: per user, the last message read in each board (0 = none).
struct LastReadRecord {
  static constexpr std::size_t size = 400;
  using Bytes = std::array<std::uint8_t, size>;

  std::array<std::uint16_t, maxBoards> lastRead{};

  static LastReadRecord decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const LastReadRecord&) const = default;
};

// USERS.BBS: the board software's user record; only highMsgRead is ours, the rest is carried.
struct UserRecord {
  static constexpr std::size_t size = 158;
  static constexpr std::size_t highMsgReadOffset = 130;
  using Bytes = std::array<std::uint8_t, size>;

  std::array<std::uint8_t, highMsgReadOffset> leading{};
  std::uint16_t highMsgRead = 0;
  std::array<std::uint8_t, size - highMsgReadOffset - 2> trailing{};

  static UserRecord decode(std::span<const std::uint8_t> bytes);
  Bytes encode() const;
  bool operator==(const UserRecord&) const = default;
};

}  // namespace orv

/*
 * Lays out Hudson base files for tests directly from the fixed-size record types. buildHeaders
 * turns messages into headers. writeHudsonBase derives the text blocks, both index files and the
 * MSGINFO counters from the headers and writes the five files. The read functions split each file
 * back into whole records. The user, last-read and new-mail list files are read and written the
 * same way, and stored net mail (*.MSG) files are encoded byte by byte.
 */
#include "support/hudson_base.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace orv {
namespace {

std::string pathOf(const std::string& directory, const std::string& name) { return directory + "/" + name; }

// A missing or unreadable file gives an empty vector, which the readers treat as no records.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Parent directories are created first, so a base can be written into a directory that does not
  // exist yet. A failed write throws instead of leaving a short file behind.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

template <class Record>
std::vector<Record> readRecords(const std::string& path) {
  std::vector<std::uint8_t> bytes = readAll(path);
  std::vector<Record> records;
  // Only whole records are decoded. With 100-byte records, a 250-byte file gives two records and
  // the 50-byte tail is dropped.
  for (std::size_t offset = 0; offset + Record::size <= bytes.size(); offset += Record::size) {
    records.push_back(Record::decode(std::span<const std::uint8_t>(bytes).subspan(offset, Record::size)));
  }
  return records;
}

template <class Record>
void writeRecords(const std::string& path, const std::vector<Record>& records) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) {
    auto encoded = record.encode();
    bytes.insert(bytes.end(), encoded.begin(), encoded.end());
  }
  writeAll(path, bytes);
}

std::vector<TextBlock> blocksOf(const std::string& text) {
  std::vector<TextBlock> blocks;
  // Chunks of TextBlock::capacity bytes: a text of capacity + 1 bytes gives two blocks, the second
  // holding one byte. An empty text gives no blocks.
  for (std::size_t offset = 0; offset < text.size(); offset += TextBlock::capacity) {
    TextBlock block;
    block.text.setText(text.substr(offset, TextBlock::capacity));
    blocks.push_back(block);
  }
  return blocks;
}

// Little-endian: 0x1234 is stored as 0x34 and then 0x12.
void put16(std::string& bytes, std::size_t offset, std::uint16_t value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void putText(std::string& bytes, std::size_t offset, std::size_t fieldSize, const std::string& text) {
  // At most fieldSize - 1 bytes are copied, so the last byte of the field keeps the zero of the
  // prefilled buffer.
  for (std::size_t i = 0; i < text.size() && i + 1 < fieldSize; ++i) bytes[offset + i] = text[i];
}

}  // namespace

std::vector<MessageHeader> buildHeaders(const std::vector<BaseMessage>& messages) {
  std::vector<MessageHeader> headers;
  std::uint16_t number = 0;
  for (const auto& message : messages) {
    // An explicit msgNum is taken as it is, and zero continues from the previous number: msgNums
    // 0, 5, 0 give 1, 5, 6.
    number = message.msgNum != 0 ? message.msgNum : static_cast<std::uint16_t>(number + 1);
    MessageHeader h;
    h.msgNum = number;
    h.prevReply = message.prevReply;
    h.nextReply = message.nextReply;
    h.board = message.board;
    h.msgAttr = message.msgAttr;
    h.netAttr = message.netAttr;
    h.postDate.setText(message.date);
    h.postTime.setText(message.time);
    h.whoFrom.setText(message.from);
    h.whoTo.setText(message.to);
    h.subject.setText(message.subject);
    headers.push_back(h);
  }
  return headers;
}

void writeHudsonBase(const std::string& directory, const std::vector<BaseMessage>& messages) {
  std::vector<std::string> texts;
  for (const auto& message : messages) texts.push_back(message.text);
  writeHudsonBase(directory, buildHeaders(messages), texts);
}

void writeHudsonBase(const std::string& directory, std::vector<MessageHeader> headers,
                     const std::vector<std::string>& texts, bool keepBlocks) {
  std::vector<TextBlock> blocks;
  std::vector<MessageIndexEntry> index;
  std::vector<ToIndexEntry> toIndex;
  MessageBaseInfo info;
  // lowMsg starts at 1 and the loop only lowers it, so headers numbered 5 and 6 still give lowMsg
  // 1.
  info.lowMsg = headers.empty() ? 0 : 1;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    MessageHeader& h = headers[i];
    // A header without a matching text gets an empty text and no blocks.
    std::vector<TextBlock> own = blocksOf(i < texts.size() ? texts[i] : std::string());
    // With keepBlocks the caller's startBlock and numBlocks stay as given, while the text is still
    // appended after the previous blocks.
    if (!keepBlocks) {
      h.startBlock = static_cast<std::uint16_t>(blocks.size());
      h.numBlocks = static_cast<std::uint16_t>(own.size());
    }
    blocks.insert(blocks.end(), own.begin(), own.end());
    // startBlock is 16 bits wide, so only blocks 0 to 65535 can be addressed.
    if (blocks.size() > 0x10000) throw std::runtime_error("more text than 65536 blocks");
    bool deleted = (h.msgAttr & messageAttr::deleted) != 0;
    // A deleted message keeps its board in MSGIDX but gets the deleted marker in place of its
    // number.
    index.push_back(MessageIndexEntry{deleted ? MessageIndexEntry::deletedNumber : static_cast<std::int16_t>(h.msgNum),
                                      h.board});
    ToIndexEntry to;
    // Deleted takes precedence over received. Only a live, unreceived message shows its recipient
    // in MSGTOIDX.
    if (deleted) {
      to.whoTo.setText(ToIndexEntry::deletedText);
    } else if (h.msgAttr & messageAttr::received) {
      to.whoTo.setText(ToIndexEntry::receivedText);
    } else {
      to.whoTo.setText(h.whoTo.text());
    }
    toIndex.push_back(to);
    // Only live messages on boards 1 to maxBoards are counted. Every header, deleted or not, still
    // moves highMsg and lowMsg.
    if (!deleted && h.board >= 1 && h.board <= maxBoards) {
      ++info.activeMsgs[h.board - 1];
      ++info.totalActive;
    }
    if (h.msgNum > info.highMsg) info.highMsg = h.msgNum;
    if (h.msgNum < info.lowMsg) info.lowMsg = h.msgNum;
  }
  writeHeaders(directory, headers);
  writeRecords(pathOf(directory, "MSGTXT.BBS"), blocks);
  writeRecords(pathOf(directory, "MSGIDX.BBS"), index);
  writeRecords(pathOf(directory, "MSGTOIDX.BBS"), toIndex);
  writeBaseInfo(directory, info);
}

void writeEmptyHudsonBase(const std::string& directory) {
  for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS"}) writeAll(pathOf(directory, name), {});
  writeBaseInfo(directory, MessageBaseInfo{});
}

std::vector<MessageHeader> readHeaders(const std::string& directory) {
  return readRecords<MessageHeader>(pathOf(directory, "MSGHDR.BBS"));
}
std::vector<MessageIndexEntry> readIndex(const std::string& directory) {
  return readRecords<MessageIndexEntry>(pathOf(directory, "MSGIDX.BBS"));
}
std::vector<ToIndexEntry> readToIndex(const std::string& directory) {
  return readRecords<ToIndexEntry>(pathOf(directory, "MSGTOIDX.BBS"));
}
std::vector<TextBlock> readTextFile(const std::string& directory) {
  return readRecords<TextBlock>(pathOf(directory, "MSGTXT.BBS"));
}

std::vector<std::string> readTexts(const std::string& directory) {
  std::vector<TextBlock> blocks = readTextFile(directory);
  std::vector<std::string> texts;
  for (const auto& h : readHeaders(directory)) {
    std::string text;
    // Blocks beyond the end of the file are skipped, so a header pointing past the end reads back
    // as a shortened or empty text.
    for (std::size_t k = h.startBlock; k < std::size_t{h.startBlock} + h.numBlocks && k < blocks.size(); ++k) {
      text += blocks[k].text.text();
    }
    texts.push_back(text);
  }
  return texts;
}

MessageBaseInfo readBaseInfo(const std::string& directory) {
  std::vector<std::uint8_t> bytes = readAll(pathOf(directory, "MSGINFO.BBS"));
  // resize pads a missing or short file with zeros and cuts a longer one to a single record before
  // decoding.
  bytes.resize(MessageBaseInfo::size, 0);
  return MessageBaseInfo::decode(bytes);
}

std::vector<UserRecord> readUsers(const std::string& directory) {
  return readRecords<UserRecord>(pathOf(directory, "USERS.BBS"));
}
std::vector<LastReadRecord> readLastRead(const std::string& directory) {
  return readRecords<LastReadRecord>(pathOf(directory, "LASTREAD.BBS"));
}

std::vector<std::uint16_t> readNewMailList(const std::string& directory, const std::string& fileName) {
  std::vector<std::uint8_t> bytes = readAll(pathOf(directory, fileName));
  std::vector<std::uint16_t> numbers;
  // Little-endian pairs: bytes 0x02 0x01 give 258. An odd last byte is ignored.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    numbers.push_back(static_cast<std::uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
  }
  return numbers;
}

void writeHeaders(const std::string& directory, const std::vector<MessageHeader>& headers) {
  writeRecords(pathOf(directory, "MSGHDR.BBS"), headers);
}
void writeBaseInfo(const std::string& directory, const MessageBaseInfo& info) {
  // MSGINFO.BBS holds a single record.
  writeRecords(pathOf(directory, "MSGINFO.BBS"), std::vector<MessageBaseInfo>{info});
}
void writeUsers(const std::string& directory, const std::vector<UserRecord>& users) {
  writeRecords(pathOf(directory, "USERS.BBS"), users);
}
void writeLastRead(const std::string& directory, const std::vector<LastReadRecord>& records) {
  writeRecords(pathOf(directory, "LASTREAD.BBS"), records);
}

void writeNewMailList(const std::string& directory, const std::string& fileName,
                      const std::vector<std::uint16_t>& recordNumbers) {
  std::vector<std::uint8_t> bytes;
  for (auto number : recordNumbers) {
    bytes.push_back(static_cast<std::uint8_t>(number & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(number >> 8));
  }
  writeAll(pathOf(directory, fileName), bytes);
}

UserRecord makeUser(const std::string& name, std::uint16_t highMsgRead) {
  UserRecord user;
  // A length-prefixed name: "Anne" gives 4 in leading[0] and the letters from leading[1] on.
  user.leading[0] = static_cast<std::uint8_t>(name.size());
  for (std::size_t i = 0; i < name.size() && i + 1 < user.leading.size(); ++i) {
    user.leading[i + 1] = static_cast<std::uint8_t>(name[i]);
  }
  user.highMsgRead = highMsgRead;
  user.trailing.back() = 0xA5;  // a byte of the board software's own that must survive
  return user;
}

std::string encodeNetmailMessage(const NetmailMessage& m) {
  // The 190-byte header starts zero-filled. Four text fields occupy bytes 0 to 163, followed by
  // seventeen little-endian 16-bit fields from byte 164 to 189.
  std::string bytes(190, '\0');
  putText(bytes, 0, 36, m.from);
  putText(bytes, 36, 36, m.to);
  putText(bytes, 72, 72, m.subject);
  putText(bytes, 144, 20, m.dateTime);
  put16(bytes, 164, m.timesRead);
  put16(bytes, 166, m.destNode);
  put16(bytes, 168, m.origNode);
  put16(bytes, 170, m.cost);
  put16(bytes, 172, m.origNet);
  put16(bytes, 174, m.destNet);
  put16(bytes, 176, m.destZone);
  put16(bytes, 178, m.origZone);
  put16(bytes, 180, m.destPoint);
  put16(bytes, 182, m.origPoint);
  put16(bytes, 184, m.replyTo);
  put16(bytes, 186, m.attribute);
  put16(bytes, 188, m.nextReply);
  bytes += m.text;
  // Without the NUL, the text runs to the end of the file.
  if (!m.noTerminator) bytes += '\0';
  return bytes;
}

void writeNetmailMessage(const std::string& directory, unsigned number, const NetmailMessage& message) {
  std::string bytes = encodeNetmailMessage(message);
  // The file name is the decimal number plus ".MSG": 12 gives 12.MSG.
  writeAll(pathOf(directory, std::to_string(number) + ".MSG"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace orv

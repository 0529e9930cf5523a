/*
 * Appends messages to a Hudson base the way a separate program would. A writer opens the five
 * files once. Each append takes a blocking fcntl write lock on one byte of MSGINFO.BBS and reads
 * the counters through the open descriptor. It then writes a text block, a header, an index entry
 * and a to-index entry at the ends of their files, rewrites the counters and unlocks.
 * appendLikeOtherSoftware drives one writer through a numbered series.
 */
#include "support/foreign_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "msgbase/records.h"

namespace orv {
namespace {

// F_SETLKW blocks until the one-byte region at `byte` can be set to `type`. POSIX record locks
// belong to the process, and closing any descriptor of the file drops them all.
bool lockByte(int fd, long byte, short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(byte);
  region.l_len = 1;
  return fcntl(fd, F_SETLKW, &region) == 0;
}

bool writeAt(int fd, off_t offset, const std::uint8_t* bytes, std::size_t size) {
  return pwrite(fd, bytes, size, offset) == static_cast<ssize_t>(size);
}

// The size is read fresh for each write, so records go after whatever another writer added before
// the lock was taken.
off_t sizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? info.st_size : -1;
}

}  // namespace

ForeignBaseWriter::ForeignBaseWriter(const std::string& directory, long lockByte) : lockByte_(lockByte) {
  auto openBase = [&](const char* name) { return open((directory + "/" + name).c_str(), O_RDWR); };
  headers_ = openBase("MSGHDR.BBS");
  text_ = openBase("MSGTXT.BBS");
  index_ = openBase("MSGIDX.BBS");
  toIndex_ = openBase("MSGTOIDX.BBS");
  info_ = openBase("MSGINFO.BBS");
}

ForeignBaseWriter::~ForeignBaseWriter() {
  for (int fd : {headers_, text_, index_, toIndex_, info_}) {
    if (fd >= 0) close(fd);
  }
}

bool ForeignBaseWriter::isOpen() const {
  return headers_ >= 0 && text_ >= 0 && index_ >= 0 && toIndex_ >= 0 && info_ >= 0;
}

bool ForeignBaseWriter::append(const std::string& from, const std::string& subject, std::uint8_t board) {
  if (!isOpen() || !lockByte(info_, lockByte_, F_WRLCK)) return false;
  MessageBaseInfo::Bytes infoBytes{};
  // A failed read leaves infoBytes zero, which decodes as zero counters. `ok` carries the failure
  // through to the return value.
  bool ok = pread(info_, infoBytes.data(), infoBytes.size(), 0) >= 0;
  MessageBaseInfo counters = MessageBaseInfo::decode(infoBytes);
  ++counters.highMsg;
  ++counters.totalActive;
  ++counters.activeMsgs[board - 1];

  TextBlock block;
  block.text.setText(subject + "\r");
  MessageHeader header;
  header.msgNum = counters.highMsg;
  // The new block goes right after the last whole block: a text file of 3 blocks gives startBlock
  // 3.
  header.startBlock = static_cast<std::uint16_t>(sizeOf(text_) / static_cast<off_t>(TextBlock::size));
  header.numBlocks = 1;
  header.board = board;
  header.whoTo.setText("All");
  header.whoFrom.setText(from);
  header.subject.setText(subject);
  header.postDate.setText("12-12-25");
  header.postTime.setText("16:00");
  ToIndexEntry to;
  to.whoTo.setText("All");
  MessageIndexEntry entry{static_cast<std::int16_t>(counters.highMsg), board};

  auto blockBytes = block.encode();
  auto headerBytes = header.encode();
  auto entryBytes = entry.encode();
  auto toBytes = to.encode();
  infoBytes = counters.encode();
  // The && chain stops at the first failed write, so later files stay untouched. The counters are
  // written last.
  ok = ok &&
       writeAt(text_, static_cast<off_t>(header.startBlock) * static_cast<off_t>(TextBlock::size), blockBytes.data(),
               blockBytes.size()) &&
       writeAt(headers_, sizeOf(headers_), headerBytes.data(), headerBytes.size()) &&
       writeAt(index_, sizeOf(index_), entryBytes.data(), entryBytes.size()) &&
       writeAt(toIndex_, sizeOf(toIndex_), toBytes.data(), toBytes.size()) &&
       writeAt(info_, 0, infoBytes.data(), infoBytes.size());
  // The lock is released whether or not the writes succeeded.
  lockByte(info_, lockByte_, F_UNLCK);
  return ok;
}

int appendLikeOtherSoftware(const std::string& directory, const std::string& tag, std::uint8_t board, int count) {
  ForeignBaseWriter writer(directory);
  for (int i = 1; i <= count; ++i) {
    // The first failed append ends the series with 1. Messages already appended stay in the base.
    if (!writer.append(tag, tag + " " + std::to_string(i), board)) return 1;
    usleep(200);  // a board program does other work between two messages
  }
  return 0;
}

}  // namespace orv

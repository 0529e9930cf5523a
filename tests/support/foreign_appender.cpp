#include "support/foreign_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "msgbase/records.h"

namespace orv {
namespace {

bool lockByte(int fd, short type) {
  struct flock region {};
  region.l_type = type;
  region.l_whence = SEEK_SET;
  region.l_start = static_cast<off_t>(MessageBaseInfo::lockOffset);
  region.l_len = 1;
  return fcntl(fd, F_SETLKW, &region) == 0;
}

bool writeAt(int fd, off_t offset, const std::uint8_t* bytes, std::size_t size) {
  return pwrite(fd, bytes, size, offset) == static_cast<ssize_t>(size);
}

off_t sizeOf(int fd) {
  struct stat info {};
  return fstat(fd, &info) == 0 ? info.st_size : -1;
}

}  // namespace

int appendLikeOtherSoftware(const std::string& directory, const std::string& tag, std::uint8_t board, int count) {
  auto openBase = [&](const char* name) { return open((directory + "/" + name).c_str(), O_RDWR); };
  int headers = openBase(headerFileName), text = openBase(textFileName), index = openBase(indexFileName),
      toIndex = openBase(toIndexFileName), info = openBase(infoFileName);
  if (headers < 0 || text < 0 || index < 0 || toIndex < 0 || info < 0) return 1;
  int result = 0;
  for (int i = 1; i <= count && result == 0; ++i) {
    std::string label = tag + " " + std::to_string(i);
    if (!lockByte(info, F_WRLCK)) return 1;
    MessageBaseInfo::Bytes infoBytes{};
    if (pread(info, infoBytes.data(), infoBytes.size(), 0) < 0) result = 1;
    MessageBaseInfo counters = MessageBaseInfo::decode(infoBytes);
    ++counters.highMsg;
    ++counters.totalActive;
    ++counters.activeMsgs[board - 1];

    TextBlock block;
    block.text.setText(label + "\r");
    MessageHeader header;
    header.msgNum = counters.highMsg;
    header.startBlock = static_cast<std::uint16_t>(sizeOf(text) / static_cast<off_t>(TextBlock::size));
    header.numBlocks = 1;
    header.board = board;
    header.whoTo.setText("All");
    header.whoFrom.setText(tag);
    header.subject.setText(label);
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
    if (!writeAt(text, static_cast<off_t>(header.startBlock) * static_cast<off_t>(TextBlock::size), blockBytes.data(),
                 blockBytes.size()) ||
        !writeAt(headers, sizeOf(headers), headerBytes.data(), headerBytes.size()) ||
        !writeAt(index, sizeOf(index), entryBytes.data(), entryBytes.size()) ||
        !writeAt(toIndex, sizeOf(toIndex), toBytes.data(), toBytes.size()) ||
        !writeAt(info, 0, infoBytes.data(), infoBytes.size())) {
      result = 1;
    }
    lockByte(info, F_UNLCK);
    usleep(200);  // a board program does other work between two messages
  }
  for (int fd : {headers, text, index, toIndex, info}) close(fd);
  return result;
}

}  // namespace orv

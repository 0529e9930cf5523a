/*
 * Buffers sequential record access. BufferedInput refills its buffer from the file and hands out
 * fixed-size records from it, while BufferedOutput collects bytes and writes them to the file in
 * large pieces.
 */
#include "msgbase/record_stream.h"

#include <cstring>

#include "foundation/errors.h"

namespace orv {

BufferedInput::BufferedInput(File& file, std::string name, std::size_t bufferSize)
    : file_(file), name_(std::move(name)), buffer_(bufferSize) {}

bool BufferedInput::fill() {
  if (begin_ > 0) {
    // Unread bytes are moved to the front so that the refill appends behind them.
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  long got = file_.read(buffer_.data() + end_, buffer_.size() - end_);
  if (got < 0) fatalError(ErrorCode::readFailed, name_);
  end_ += static_cast<std::size_t>(got);
  // A read of zero bytes is the end of the file; a tail shorter than the record is then left
  // unread.
  return got > 0;
}

bool BufferedInput::read(std::span<std::uint8_t> record) {
  // Growing the buffer to the record size lets the loop below always fit one whole record.
  if (record.size() > buffer_.size()) buffer_.resize(record.size());
  while (end_ - begin_ < record.size()) {
    if (!fill()) return false;
  }
  std::memcpy(record.data(), buffer_.data() + begin_, record.size());
  begin_ += record.size();
  return true;
}

BufferedOutput::BufferedOutput(File& file, std::string name, std::size_t bufferSize)
    : file_(file), name_(std::move(name)), buffer_(bufferSize) {}

BufferedOutput::~BufferedOutput() {
  if (used_ > 0) file_.writeAll(buffer_.data(), used_);
}

void BufferedOutput::write(std::span<const std::uint8_t> bytes) {
  if (used_ + bytes.size() > buffer_.size()) flush();
  // A write larger than the whole buffer goes straight to the file, after the buffered bytes, so
  // the order in the file is kept.
  if (bytes.size() > buffer_.size()) {
    if (!file_.writeAll(bytes.data(), bytes.size())) fatalError(ErrorCode::writeFailed, name_);
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
  used_ += bytes.size();
}

void BufferedOutput::flush() {
  if (used_ == 0) return;
  std::size_t count = used_;
  used_ = 0;  // a failed write is not tried again by the destructor
  if (!file_.writeAll(buffer_.data(), count)) fatalError(ErrorCode::writeFailed, name_);
}

}  // namespace orv

/*
 * Streams a source file of fixed-size records into a target, record by record, in a single forward
 * pass. keep and replace each advance nextRecord_ and must be called in record order, followed by
 * one finish. emitUpTo brings the target up to a byte offset, copying source bytes while they last
 * and zeros after that. readSource serves those copies through buffer_, and written_ is the shared
 * count of target bytes that keeps both in step.
 */
#include "tools/record_patcher.h"

#include <algorithm>
#include <cstring>

#include "foundation/errors.h"

namespace orv {

// The source size is taken once here; an unknown size reads as 0, so every byte emitted becomes
// zero.
RecordPatcher::RecordPatcher(File& source, File& target, std::size_t recordSize, std::string name)
    : source_(source),
      sourceSize_(source.size().value_or(0)),
      recordSize_(recordSize),
      name_(name),
      output_(target, std::move(name)),
      buffer_(streamBufferSize) {
  if (!source_.seek(0)) fatalError(ErrorCode::readFailed, name_);
}

void RecordPatcher::keep() {
  // A record that is not whole in the source writes nothing. With records of 10 and a source of 25
  // bytes, keeping record 2 (end 30) emits nothing, and finish later copies the 5-byte tail.
  std::uint64_t end = (nextRecord_ + 1) * recordSize_;
  if (end <= sourceSize_) emitUpTo(end);
  ++nextRecord_;
}

void RecordPatcher::replace(std::span<const std::uint8_t> record) {
  std::uint64_t start = nextRecord_ * recordSize_;
  emitUpTo(start);
  // The old record is passed over in the source.
  std::uint64_t oldBytes = std::min<std::uint64_t>(start + recordSize_, sourceSize_) - std::min(start, sourceSize_);
  std::vector<std::uint8_t> skipped(static_cast<std::size_t>(oldBytes));
  readSource(skipped.data(), skipped.size());
  output_.write(record);
  // written_ now sits at the end of the new record, even past the source end, so finish adds no
  // source bytes behind it.
  written_ = start + recordSize_;
  ++nextRecord_;
}

void RecordPatcher::finish() {
  emitUpTo(std::max(written_, sourceSize_));
  output_.flush();
}

void RecordPatcher::emitUpTo(std::uint64_t end) {
  std::uint8_t chunk[4096];
  while (written_ < end) {
    std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(sizeof chunk, end - written_));
    // Each chunk stops at the source end, so reading never runs past it; bytes beyond it are
    // zeros.
    if (written_ < sourceSize_) {
      count = static_cast<std::size_t>(std::min<std::uint64_t>(count, sourceSize_ - written_));
      readSource(chunk, count);
    } else {
      std::memset(chunk, 0, count);
    }
    output_.write(std::span<const std::uint8_t>(chunk, count));
    written_ += count;
  }
}

void RecordPatcher::readSource(std::uint8_t* into, std::size_t count) {
  while (count > 0) {
    if (begin_ == end_) {
      long got = source_.read(buffer_.data(), buffer_.size());
      // A read that returns nothing before the counted bytes arrive is fatal.
      if (got <= 0) fatalError(ErrorCode::readFailed, name_);  // shorter than it was at the start
      begin_ = 0;
      end_ = static_cast<std::size_t>(got);
    }
    std::size_t take = std::min(count, end_ - begin_);
    std::memcpy(into, buffer_.data() + begin_, take);
    begin_ += take;
    into += take;
    count -= take;
  }
}

}  // namespace orv

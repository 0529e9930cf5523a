/*
 * Writes a base file anew only where it differs from the live one. The constructor opens the live
 * file unless alwaysWrite is set; with no readable live file, the work file is begun at once.
 * write compares each chunk with the same number of live bytes and only counts matches. At the
 * first mismatch, startWorkFile copies the matched prefix from the live file and writing continues
 * there. finishComparing must follow the last write so that a longer live file also counts as
 * different.
 */
#include "msgbase/unchanged_file_output.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/errors.h"
#include "msgbase/message_base.h"

namespace orv {

UnchangedFileOutput::UnchangedFileOutput(BaseSwap& swap, const char* liveName, bool alwaysWrite)
    : swap_(swap), liveName_(liveName) {
  // A failed open leaves live_ closed, which also starts the work file at once.
  if (!alwaysWrite) live_ = File::open(messageBaseFile(liveName), File::Mode::Read);
  if (live_.isOpen()) liveInput_.emplace(live_, liveName);
  else startWorkFile();
}

void UnchangedFileOutput::write(std::span<const std::uint8_t> bytes) {
  if (!output_) {
    compared_.resize(bytes.size());
    // A short read of the live file counts as a difference.
    bool same = liveInput_->read(compared_) && std::memcmp(compared_.data(), bytes.data(), bytes.size()) == 0;
    if (same) {
      matched_ += bytes.size();
      return;
    }
    startWorkFile();
  }
  output_->write(bytes);
}

void UnchangedFileOutput::finishComparing() {
  if (!output_ && live_.size() != matched_) startWorkFile();
}

void UnchangedFileOutput::startWorkFile() {
  if (output_) return;
  work_ = swap_.createWorkFile(liveName_);
  output_.emplace(work_, fileNameOf(work_.path()));
  if (matched_ == 0) return;
  // The part that matched is the live file's own first bytes.
  liveInput_.reset();
  if (!live_.seek(0)) fatalError(ErrorCode::readFailed, liveName_);
  std::vector<std::uint8_t> chunk(streamBufferSize);
  for (std::uint64_t left = matched_; left > 0;) {
    auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(left, chunk.size()));
    if (!live_.readExact(chunk.data(), wanted)) fatalError(ErrorCode::readFailed, liveName_);
    output_->write(std::span<const std::uint8_t>(chunk.data(), wanted));
    left -= wanted;
  }
}

void UnchangedFileOutput::close() {
  // When nothing differed, no work file exists and the live file stays as it is.
  if (!output_) return;
  output_->flush();
  output_.reset();
  if (!work_.close()) fatalError(ErrorCode::writeFailed, fileNameOf(work_.path()));
}

}  // namespace orv

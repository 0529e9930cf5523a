#pragma once
// A copy of a file of fixed-size records in which some records are replaced: how KILL carries
// MSGIDX.BBS and MSGTOIDX.BBS into their new files. The copy holds what writing the replaced
// records over the old file would leave: the old bytes everywhere else, a short tail included,
// and zeros where a replaced record lies beyond the old end.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "msgbase/record_stream.h"
#include "platform/files.h"

namespace orv {

class RecordPatcher {
 public:
  // `source` is read from its start; `name` is the bare file name given in errors.
  RecordPatcher(File& source, File& target, std::size_t recordSize, std::string name);

  // The next record as the source has it (nothing yet when the source has no whole record there).
  void keep();
  // The next record replaced by `record` (recordSize bytes).
  void replace(std::span<const std::uint8_t> record);
  // Copies what the source holds behind the last record handled and flushes the target.
  void finish();

 private:
  void emitUpTo(std::uint64_t end);
  void readSource(std::uint8_t* into, std::size_t count);

  File& source_;
  std::uint64_t sourceSize_;
  std::size_t recordSize_;
  std::string name_;
  BufferedOutput output_;
  std::uint64_t nextRecord_ = 0;
  std::uint64_t written_ = 0;  // bytes of the target so far; the source is read up to min(written_, size)
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

}  // namespace orv

#pragma once
// Output of a base file that is written anew only when it would differ from the live one: the
// bytes are compared with the live file as they come, and the swap's work file is begun at the
// first difference, with the part that matched copied from the live file. A command that finds
// the base's files already right (INDEX after PACK) then reads them instead of writing,
// syncing and swapping copies of them.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "msgbase/base_swap.h"
#include "msgbase/record_stream.h"
#include "platform/files.h"

namespace orv {

class UnchangedFileOutput {
 public:
  // `liveName` is the base file ("MSGIDX.BBS"); with `alwaysWrite` the work file is begun at once.
  UnchangedFileOutput(BaseSwap& swap, const char* liveName, bool alwaysWrite);
  UnchangedFileOutput(const UnchangedFileOutput&) = delete;
  UnchangedFileOutput& operator=(const UnchangedFileOutput&) = delete;

  void write(std::span<const std::uint8_t> bytes);
  template <class Record>
  void writeRecord(const Record& record) {
    auto bytes = record.encode();
    write(bytes);
  }
  // Call once everything is written: a live file longer than what was written differs too.
  void finishComparing();
  // True once the work file has been begun (the contents differ, or a sibling's did).
  bool writing() const { return output_.has_value(); }
  // Begins the work file now, with what was compared so far; nothing when already begun.
  void startWorkFile();
  // Writes what is buffered and closes the work file, if one was begun. Fatal (249) on error.
  void close();

 private:
  BaseSwap& swap_;
  const char* liveName_;
  File live_;
  std::optional<BufferedInput> liveInput_;
  std::vector<std::uint8_t> compared_;
  std::uint64_t matched_ = 0;  // bytes written so far, all equal to the live file's
  File work_;
  std::optional<BufferedOutput> output_;
};

}  // namespace orv

#pragma once
// Sequential reading and writing of base files through large buffers, so that a pass over
// tens of thousands of records costs a few hundred system calls, not one per record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files.h"

namespace orv {

inline constexpr std::size_t streamBufferSize = 64 * 1024;

class BufferedInput {
 public:
  // `name` is the bare file name given in the error message of a failed read.
  BufferedInput(File& file, std::string name, std::size_t bufferSize = streamBufferSize);
  // True when the whole record was read; false at the end of the file, where a short tail
  // counts as the end. A read error is fatal (248).
  bool read(std::span<std::uint8_t> record);
  template <class Record>
  bool readRecord(Record& record) {
    typename Record::Bytes bytes;
    if (!read(bytes)) return false;
    record = Record::decode(bytes);
    return true;
  }

 private:
  bool fill();
  File& file_;
  std::string name_;
  std::vector<std::uint8_t> buffer_;
  std::size_t begin_ = 0, end_ = 0;
};

class BufferedOutput {
 public:
  BufferedOutput(File& file, std::string name, std::size_t bufferSize = streamBufferSize);
  // Writes what is still buffered; errors are not reported here, call flush() to see them.
  ~BufferedOutput();
  BufferedOutput(const BufferedOutput&) = delete;
  BufferedOutput& operator=(const BufferedOutput&) = delete;

  // A write error is fatal (249 with the file name).
  void write(std::span<const std::uint8_t> bytes);
  template <class Record>
  void writeRecord(const Record& record) {
    auto bytes = record.encode();
    write(bytes);
  }
  void flush();

 private:
  File& file_;
  std::string name_;
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
};

}  // namespace orv

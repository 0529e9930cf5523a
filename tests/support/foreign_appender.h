#pragma once
// Appends messages to a Hudson base the way other board and mail software does: the five files
// opened with plain system calls and kept open, the base lock taken as a classic POSIX record
// lock (fcntl F_SETLKW) on one byte of MSGINFO.BBS (406 or 407: Hudson programs differ), the
// counters read through the open descriptor and written under the lock.
#include <cstdint>
#include <string>

namespace orv {

class ForeignBaseWriter {
 public:
  // Opens the five files of the base in `directory` now; check isOpen().
  explicit ForeignBaseWriter(const std::string& directory, long lockByte = 407);
  ~ForeignBaseWriter();
  ForeignBaseWriter(const ForeignBaseWriter&) = delete;
  ForeignBaseWriter& operator=(const ForeignBaseWriter&) = delete;

  bool isOpen() const;
  // Appends one message to board `board` with the subject `subject` and the text subject + CR,
  // through the descriptors opened at construction. False when a call failed.
  bool append(const std::string& from, const std::string& subject, std::uint8_t board);

 private:
  int headers_, text_, index_, toIndex_, info_;
  long lockByte_;
};

// Appends `count` messages to the base in `directory`, board `board`, each with the subject
// "<tag> <i>" and the text "<tag> <i>\r" for i from 1. Returns 0, or 1 when a file failed.
int appendLikeOtherSoftware(const std::string& directory, const std::string& tag, std::uint8_t board, int count);

}  // namespace orv

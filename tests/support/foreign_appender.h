#pragma once
// Appends messages to a Hudson base the way other board and mail software does: the five files
// opened with plain system calls, the base lock taken as a classic POSIX record lock
// (fcntl F_SETLKW) on byte 407 of MSGINFO.BBS, the counters read and written under it.
#include <cstdint>
#include <string>

namespace orv {

// Appends `count` messages to the base in `directory`, board `board`, each with the subject
// "<tag> <i>" and the text "<tag> <i>\r" for i from 1. Returns 0, or 1 when a file failed.
int appendLikeOtherSoftware(const std::string& directory, const std::string& tag, std::uint8_t board, int count);

}  // namespace orv

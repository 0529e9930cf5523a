#pragma once
// The pass of KILL over the headers: which live messages it kills, and how the killed marks
// reach the base. In copy mode the headers, both index files and MSGINFO.BBS are written anew
// and swapped in together (msgbase/base_swap.h); in overwrite mode, when the disk has no room
// for that, only the killed records are written over the old ones.
#include <array>
#include <cstdint>

#include "msgbase/base_lock.h"
#include "msgbase/records.h"

namespace orv {

// What the area of a board says about keeping its messages (KILL /U).
struct BoardLimits {
  bool hasArea = false;
  std::uint16_t keepMessages = 0;  // 0: no limit
  std::uint8_t keepDays = 0;       // 0: no limit
};

struct KillSelection {
  bool useAreaSettings = false;    // /U: decide by boardLimits
  std::uint16_t board = 0;         // 0: every board
  std::uint16_t keepCount = 0;     // /N; when given, the age is not looked at
  std::uint16_t keepDays = 0;      // /D
  std::array<BoardLimits, 256> boardLimits{};

  // True when the decision needs the number of live messages of each board.
  bool countsLiveMessages() const;
  // Whether the live `header` goes, `liveInBoard` live messages of its board being left.
  bool kills(const MessageHeader& header, std::uint32_t liveInBoard) const;
};

struct KillTotals {
  unsigned killed = 0;
  bool aborted = false;  // Ctrl-Break in copy mode
};

// Kills the selected messages; the base lock is held and the base recovered. Prints the
// progress counter per killed message. In copy mode Ctrl-Break stops the killing ("Aborted by
// user!"), and every header still reaches the new file; in overwrite mode it is ignored.
KillTotals killMessages(const KillSelection& selection, bool overwrite, BaseLock& lock);

}  // namespace orv

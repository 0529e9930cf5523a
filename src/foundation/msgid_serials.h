#pragma once
// The serial numbers of MSGID lines: three hex digits of the origin node, four of a time part and
// one of the MSGID counter ("%03x%04x%01x"). Every serial made is distinct, within a run and
// across runs that overlap, while the form allows it: the digits of one time part come from at
// most 16 consecutive counter values, and when a 17th would repeat a digit, or the counter did
// not go on where the last serial left it, the time part moves on to the next second even when
// the clock has not. The shared state (the counter in ORVEX.CF and the MSGID clock in its lock
// file) is only read and changed under the ORVEX.CF lock.
//
// A run backed by ORVEX.CF reserves counter values in blocks (4, then twice as many each time,
// up to 1024), so a thousand serials cost a handful of file replacements; at the end of the run
// (saveConfig) the unused rest of the last block is given back when no other run has reserved
// behind it, so a run alone advances the counter by exactly what it used. A record that was not
// loaded from a file (a test's) counts in memory.
#include <cstdint>
#include <ctime>

#include "config/config_file_lock.h"

namespace orv {

struct MsgidSerial {
  std::uint16_t counter = 0;  // the counter value taken; its last hex digit ends the serial
  std::uint32_t second = 0;   // the time part, of which the low 16 bits are printed
};

// Takes the counter value `counter` for a serial made at `now`, moving the clock on.
MsgidSerial advanceMsgidClock(MsgidClock& clock, std::uint16_t counter, std::time_t now);

// The next serial of this run (ConfigRecord.msgidCounter follows the values taken).
MsgidSerial takeMsgidSerial();

// True when the run holds reserved counter values it has not used.
bool hasUnusedMsgidSerials();
// Under the held lock, as the run ends: gives the unused rest of the last block back when
// nothing was reserved behind it. True when `onDisk` (the record as it is now) was changed.
bool returnUnusedMsgidSerials(ConfigFileLock& lock, ConfigRecord& onDisk);

// Forgets the blocks of the run (a new run, or a test starting afresh).
void resetMsgidSerials();

}  // namespace orv

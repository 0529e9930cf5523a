/*
 * Hands out MSGID serials. With a shared config, counter values are reserved under the config lock
 * in blocks that double in size, with their time parts planned at reservation, and are then taken
 * one by one in memory. Without one, a memory clock follows the counter kept in memory.
 * returnUnusedMsgidSerials rewinds the disk counter and the lock-file clock to the values actually
 * used. The block, the next block size and the memory clock are file-scope state that
 * resetMsgidSerials clears.
 */
#include "foundation/msgid_serials.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "foundation/startup.h"
#include "platform/clock.h"

namespace orv {
namespace {

// At most 16 consecutive counter values share one time part, since only the counter's last hex
// digit tells them apart.
constexpr unsigned digitsPerSecond = 16;
constexpr unsigned firstBlockSize = 4;
constexpr unsigned largestBlockSize = 1024;

// Counter values reserved under the lock, with the time parts planned for them there.
struct Block {
  std::uint16_t first = 0;
  std::uint16_t used = 0;
  std::vector<std::uint32_t> seconds;
  MsgidClock clockBefore;
  MsgidClock clockAfter;
  std::time_t plannedAt = 0;
  std::uint16_t end() const { return static_cast<std::uint16_t>(first + seconds.size()); }
};

std::optional<Block> block;
unsigned nextBlockSize = firstBlockSize;
MsgidClock memoryClock;

// Reads the counter and the clock, plans a time part for each of `size` values, and writes both
// back while still locked, so a run reserving next starts after this block.
Block reserveBlock(unsigned size) {
  ConfigFileLock lock = lockSharedConfig();
  ConfigRecord onDisk = readSharedConfig(lock);
  Block reserved;
  reserved.first = onDisk.msgidCounter;
  reserved.plannedAt = currentTime();
  reserved.clockBefore = lock.readClock();
  MsgidClock clock = reserved.clockBefore;
  for (unsigned i = 0; i < size; ++i) {
    auto counter = static_cast<std::uint16_t>(reserved.first + i);
    reserved.seconds.push_back(advanceMsgidClock(clock, counter, reserved.plannedAt).second);
  }
  reserved.clockAfter = clock;
  onDisk.msgidCounter = reserved.end();
  writeSharedConfig(lock, onDisk);
  lock.writeClock(clock);  // a lock file only root can write keeps no clock; the counter still holds
  return reserved;
}

}  // namespace

MsgidSerial advanceMsgidClock(MsgidClock& clock, std::uint16_t counter, std::time_t now) {
  auto seconds = static_cast<std::uint32_t>(now);
  // Example: with firstCounter 0x20 and nextCounter 0x30, counter 0x30 gives 0x30-0x20 = 16, which
  // is not below 16, so within the same real second the time part moves on.
  bool goesOn = counter == clock.nextCounter &&
                static_cast<std::uint16_t>(counter - clock.firstCounter) < digitsPerSecond;
  if (seconds > clock.second) {
    clock.second = seconds;
    clock.firstCounter = counter;
  } else if (!goesOn) {
    ++clock.second;  // ahead of the real clock, for as long as serials come faster than 16 a second
    clock.firstCounter = counter;
  }
  clock.nextCounter = static_cast<std::uint16_t>(counter + 1);
  return {counter, clock.second};
}

MsgidSerial takeMsgidSerial() {
  MsgidSerial serial;
  if (!configIsShared()) {
    serial = advanceMsgidClock(memoryClock, config().msgidCounter, currentTime());
  } else {
    if (!block || block->used == block->seconds.size()) {
      block = reserveBlock(nextBlockSize);
      nextBlockSize = std::min(nextBlockSize * 2, largestBlockSize);
    }
    serial = {static_cast<std::uint16_t>(block->first + block->used), block->seconds[block->used]};
    ++block->used;
  }
  config().msgidCounter = static_cast<std::uint16_t>(serial.counter + 1);
  return serial;
}

bool hasUnusedMsgidSerials() { return block && block->used < block->seconds.size(); }

bool returnUnusedMsgidSerials(ConfigFileLock& lock, ConfigRecord& onDisk) {
  if (!hasUnusedMsgidSerials()) return false;
  // Values reserved behind ours were planned from our block's end: ours must stay taken.
  if (onDisk.msgidCounter != block->end() || !(lock.readClock() == block->clockAfter)) return false;
  MsgidClock clock = block->clockBefore;
  // Replays only the used values at the same plannedAt, so the saved clock is what reserving just
  // those values would have left.
  for (std::uint16_t i = 0; i < block->used; ++i)
    advanceMsgidClock(clock, static_cast<std::uint16_t>(block->first + i), block->plannedAt);
  if (!lock.writeClock(clock)) return false;
  onDisk.msgidCounter = static_cast<std::uint16_t>(block->first + block->used);
  block->seconds.resize(block->used);
  block->clockAfter = clock;
  return true;
}

void resetMsgidSerials() {
  block.reset();
  nextBlockSize = firstBlockSize;
  memoryClock = {};
}

}  // namespace orv

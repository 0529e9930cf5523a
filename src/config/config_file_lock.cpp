/*
 * Takes the lock on ORVEX.CF.LCK and, under it, reads and replaces ORVEX.CF and keeps the MSGID
 * clock in the lock file's first eight bytes. acquire opens the lock file for appending, or
 * read-only when that open fails without a refusal, then retries the whole-file lock until it
 * holds or time runs out. The other methods work through the directory and path it recorded, so
 * callers check status before relying on the record or clock.
 */
#include "config/config_file_lock.h"

#include <cerrno>
#include <vector>

#include "foundation/bytes.h"
#include "platform/clock.h"

namespace orv {
namespace {
// Polled every 10 ms, so at most about 1500 attempts before Busy.
constexpr double lockRetrySeconds = 15;
}  // namespace

ConfigFileLock ConfigFileLock::acquire(const std::string& configDirectory) {
  ConfigFileLock lock;
  lock.directory_ = configDirectory;
  std::string path = configDirectory + configLockFileName;
  // Checked before the open, since that open may create the file; only the run that created it
  // hands ownership to the owner of ORVEX.CF.
  bool existed = isRegularFile(path);
  // Never through a link another user planted under the lock file's name.
  lock.lockFile_ = File::openSpoolFile(path, File::Mode::Append);
  lock.writable_ = lock.lockFile_.isOpen();
  if (!lock.writable_ && lock.lockFile_.refusal() == File::Refusal::none)
    lock.lockFile_ = File::openSpoolFile(path, File::Mode::Read);  // a lock file of root's
  if (!lock.lockFile_.isOpen()) {
    lock.error_ = lock.lockFile_.errorNumber();
    return lock;
  }
  if (!existed) lock.lockFile_.takeOwnerOf(configDirectory + configFileName);
  double started = monotonicSeconds();
  while (!lock.lockFile_.tryLockWhole()) {
    int error = lock.lockFile_.errorNumber();
    // Any other error leaves status at its default, OpenFailed, with that errno kept.
    if (error != EWOULDBLOCK && error != EINTR) {
      lock.error_ = error;
      return lock;
    }
    if (monotonicSeconds() - started >= lockRetrySeconds) {
      lock.error_ = error;
      lock.status_ = Status::Busy;
      return lock;
    }
    sleepMilliseconds(10);
  }
  lock.status_ = Status::Locked;
  return lock;
}

ConfigFileLock::ReadStatus ConfigFileLock::readRecord(ConfigRecord& record) const {
  std::string path = directory_ + configFileName;
  if (!isRegularFile(path)) return ReadStatus::Missing;
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) return ReadStatus::OpenFailed;
  std::vector<std::uint8_t> bytes(ConfigRecord::size);
  if (!file.readExact(bytes)) return ReadStatus::Short;
  record = decodeConfigRecord(bytes);
  return ReadStatus::Ok;
}

ReplaceResult ConfigFileLock::writeRecord(const ConfigRecord& record) const {
  return replaceFileAtomically(directory_ + configFileName, encodeConfigRecord(record));
}

MsgidClock ConfigFileLock::readClock() {
  std::vector<std::uint8_t> bytes(MsgidClock::size);
  // A descriptor of its own: the flock belongs to lockFile_'s open, so opening and closing this
  // one leaves it held.
  File reader = File::openSpoolFile(lockFile_.path(), File::Mode::Read);
  // A missing file or one shorter than eight bytes gives the all-zero clock.
  if (!reader.isOpen() || !reader.readExact(bytes)) return {};
  ByteReader in(bytes);
  MsgidClock clock;
  clock.second = in.u32();
  clock.firstCounter = in.u16();
  clock.nextCounter = in.u16();
  return clock;
}

bool ConfigFileLock::writeClock(const MsgidClock& clock) {
  if (!writable_) return false;
  ByteWriter out(MsgidClock::size);
  out.u32(clock.second);
  out.u16(clock.firstCounter);
  out.u16(clock.nextCounter);
  std::vector<std::uint8_t> bytes = out.take();
  // Eight bytes rewritten in place: the lock file keeps its inode, and so its lock.
  File writer = File::openSpoolFile(lockFile_.path(), File::Mode::ReadWrite);
  return writer.isOpen() && writer.writeAll(bytes) && writer.sync();
}

}  // namespace orv

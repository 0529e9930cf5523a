#pragma once
// ORVEX.CF is shared by orvtools, orvout and orvconf while they run, and every writer replaces
// it whole by a rename. So that overlapping runs keep each other's changes, every writer takes
// the exclusive lock of "ORVEX.CF.LCK" beside it, reads the record as it is on disk now, applies
// only the fields it changed itself and replaces the file before it lets go.
//
// The lock is on a file of its own because ORVEX.CF changes its inode with every replacement: a
// lock on the old inode would not keep out a process that opened the new one. The lock file is
// created once (with the owner of ORVEX.CF when made by root) and never replaced or removed, so
// every process locks the same inode. It is a whole-file flock, which a read-only descriptor can
// take too, and the kernel drops it when a process dies. The file's first eight bytes hold the
// MSGID clock (msgid_serials.h), which only makes sense under the same lock.
#include <cstdint>
#include <string>

#include "config/config_record.h"
#include "platform/files.h"

namespace orv {

inline constexpr const char* configFileName = "ORVEX.CF";
inline constexpr const char* configLockFileName = "ORVEX.CF.LCK";

// Where the MSGID serials of all runs have got to: the second used as the time part of the last
// serial, the counter value that began that second's run of serials and the next counter value
// expected. Stored little-endian as u32, u16, u16.
struct MsgidClock {
  std::uint32_t second = 0;
  std::uint16_t firstCounter = 0;
  std::uint16_t nextCounter = 0;
  static constexpr std::size_t size = 8;
  bool operator==(const MsgidClock&) const = default;
};

class ConfigFileLock {
 public:
  enum class Status { Locked, OpenFailed, Busy };
  enum class ReadStatus { Ok, Missing, OpenFailed, Short };

  // Takes the lock of the configuration in the directory (empty or ending in '/'), trying for up
  // to 15 seconds, as for the message base.
  static ConfigFileLock acquire(const std::string& configDirectory);

  Status status() const { return status_; }
  // The system error of a failed open or lock.
  int errorNumber() const { return error_; }

  // The record as it is on disk now.
  ReadStatus readRecord(ConfigRecord& record) const;
  // Replaces ORVEX.CF with the record as it stands (the caller stamps the version).
  ReplaceResult writeRecord(const ConfigRecord& record) const;

  // The MSGID clock; a fresh clock when the lock file holds none yet.
  MsgidClock readClock();
  // False when the lock file cannot be written (opened read-only).
  bool writeClock(const MsgidClock& clock);

 private:
  Status status_ = Status::OpenFailed;
  int error_ = 0;
  bool writable_ = false;
  std::string directory_;
  File lockFile_;
};

}  // namespace orv

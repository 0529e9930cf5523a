/*
 * Loads and saves the editor's copy of ORVEX.CF. loadEditorConfig reads the fixed-size record,
 * checks and upgrades its version, and may start a statistics period. saveEditorConfig takes the
 * configuration lock and hands over to saveEditorConfigLocked, which trims the text fields, stamps
 * the version and merges in the counters other programs keep in the file before it writes the
 * record through the lock.
 */
#include "editor/config_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include "config/config_file_lock.h"
#include "foundation/text.h"
#include "platform/clock.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

template <size_t N>
void trimField(std::array<char, N>& field) {
  std::string text(field.data(), strnlen(field.data(), N));
  std::string cut = trimmed(text);
  if (cut == text) return;  // bytes behind the text stay as they were
  // The trimmed text is never longer than the original, so after zero-filling it always fits: "
  // Sysop " becomes "Sysop" followed by zeros.
  field.fill('\0');
  std::memcpy(field.data(), cut.data(), cut.size());
}

}  // namespace

LoadResult loadEditorConfig(const std::string& configDirectory) {
  LoadResult result{LoadStatus::Loaded, {}, {}};
  std::string path = resolvePath(configDirectory + "ORVEX.CF");
  // Only a path that is neither a file nor a directory counts as absent; a directory of that name
  // is treated as present and goes on to the open below.
  if (!isRegularFile(path) && !isDirectory(path)) {
    result.status = LoadStatus::Fresh;
    result.record = freshConfigRecord(getEnv("FD").has_value());
  } else {
    File file = File::open(path, File::Mode::Read);
    if (!file.isOpen()) {
      result.status = LoadStatus::ReadFailed;
      result.error = std::strerror(file.errorNumber());
      return result;
    }
    std::vector<uint8_t> bytes(ConfigRecord::size);
    long got = file.read(bytes.data(), bytes.size());
    // A short file is refused as well as a failed read: a negative count reports errno, anything
    // else gets the short-file text.
    if (got != static_cast<long>(bytes.size())) {
      result.status = LoadStatus::ReadFailed;
      result.error = got < 0 ? std::strerror(errno) : "ORVEX.CF is shorter than 14620 bytes";
      return result;
    }
    result.record = decodeConfigRecord(bytes);
    if (!configVersionAccepted(result.record)) {
      result.status = LoadStatus::OtherVersion;
      return result;
    }
    upgradeConfigRecord(result.record);
  }
  // This runs for a fresh record as well as for a loaded one. Without ORVEX.AX the period starts
  // now, and the flag lets a later save keep this time instead of the one on disk.
  if (!isRegularFile(resolvePath(configDirectory + "ORVEX.AX"))) {
    result.record.statsResetTime = static_cast<uint32_t>(currentTime());
    result.statsResetTimeSet = true;
  }
  return result;
}

void trimTextFields(ConfigRecord& record) {
  trimField(record.netmailPath);
  trimField(record.inboundPath);
  trimField(record.outboundPath);
  trimField(record.messageBasePath);
  trimField(record.logFileName);
  trimField(record.sysopName);
  for (auto& packer : record.packers) trimField(packer);
  for (size_t kind : {0, 2, 3, 4, 5, 6}) trimField(record.unpackers[kind]);  // not ARJ, not unknown
  trimField(record.replyTextFile);
  trimField(record.ambrelHelpFile);
  trimField(record.autoAddedLog);
}

std::string lockFailureText(const ConfigFileLock& lock) {
  // A lock that failed without recording an error number still gives a reason, the text of EIO.
  int error = lock.errorNumber() != 0 ? lock.errorNumber() : EIO;
  return std::string(configLockFileName) + ": " + std::strerror(error);
}

std::optional<std::string> saveEditorConfig(const std::string& configDirectory, ConfigRecord record,
                                            bool keepStatsResetTime) {
  ConfigFileLock lock = ConfigFileLock::acquire(configDirectory);
  if (lock.status() != ConfigFileLock::Status::Locked) return lockFailureText(lock);
  return saveEditorConfigLocked(lock, std::move(record), keepStatsResetTime);
}

std::optional<std::string> saveEditorConfigLocked(const ConfigFileLock& lock, ConfigRecord record,
                                                  bool keepStatsResetTime) {
  trimTextFields(record);
  stampCurrentVersion(record);
  ConfigRecord onDisk;
  // errno is cleared first so that an OpenFailed report cannot show an error left from earlier
  // calls; a 0 then falls back to EIO.
  errno = 0;
  switch (lock.readRecord(onDisk)) {
    case ConfigFileLock::ReadStatus::Ok:
      if (!keepStatsResetTime) record.statsResetTime = onDisk.statsResetTime;
      record.packResetCounter = onDisk.packResetCounter;
      record.msgidCounter = onDisk.msgidCounter;
      break;
    case ConfigFileLock::ReadStatus::Missing: break;  // the first save of a fresh record
    case ConfigFileLock::ReadStatus::OpenFailed: return std::string(std::strerror(errno != 0 ? errno : EIO));
    case ConfigFileLock::ReadStatus::Short: return std::string("ORVEX.CF is shorter than 14620 bytes");
  }
  errno = 0;
  if (lock.writeRecord(record) != ReplaceResult::Ok) {
    return std::string(std::strerror(errno != 0 ? errno : EIO));
  }
  return std::nullopt;
}

}  // namespace orv::editor

/*
 * Keeps the program-wide configuration state in file-scope variables: the directory taken from
 * ORVEX, the record read from ORVEX.CF, a copy of that record as loaded, and whether a file backs
 * it. configFilePath builds on whatever directory prepareEnvironment last set, and the directory
 * is empty, meaning the current one, before that runs. loadConfig or useConfigInMemory then fills
 * the record and resets the MSGID serials. At the end saveConfig compares the record with the
 * as-loaded copy and, under the file lock, merges only this run's changes into the record as it is
 * on disk. The lock, read and write helpers turn each failure status into a fatal error.
 */
#include "foundation/startup.h"

#include <optional>

#include "foundation/errors.h"
#include "foundation/msgid_serials.h"
#include "foundation/text.h"
#include "platform/break_signal.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv {
namespace {
// config() hands this out by reference, so callers may change any field, but saveConfig writes
// back only the two counters it compares.
ConfigRecord loadedConfig;
// The fields as loaded, to tell what the run changed.
ConfigRecord asLoaded;
// Set only by loadConfig and cleared by useConfigInMemory; while it is false, saveConfig returns
// at once.
bool sharedWithFile = false;
std::string directory;
// The value of ORVEX when it names no directory (the current one is used instead).
std::optional<std::string> ignoredOrvex;
bool zonesFlag = false;

// Trims a text field in place, as the loader does for the paths and the sysop's name.
template <std::size_t N>
void trimField(std::array<char, N>& field) {
  // For example, "  /var/mail  " becomes "/var/mail", with white space removed at both ends.
  std::string text = fieldText(field);
  std::string clean = trimmed(text);
  if (clean != text) setFieldText(field, clean);  // untouched fields keep every byte
}
}  // namespace

ConfigRecord& config() { return loadedConfig; }
const std::string& configDirectory() { return directory; }
std::string configFilePath(const std::string& fileName) { return directory + fileName; }
bool severalZones() { return zonesFlag; }
void setSeveralZones(bool several) { zonesFlag = several; }

void prepareEnvironment() {
  installBreakHandler();
  directory.clear();
  ignoredOrvex.reset();
  // An ORVEX that is unset or empty leaves the directory empty, which stands for the current
  // directory.
  if (auto value = getEnv("ORVEX")) directory = *value;
  if (!directory.empty()) {
    // The '/' is added so that a file name can be appended directly: ORVEX=/etc/orvex gives
    // /etc/orvex/ORVEX.CF.
    if (directory.back() != '/') directory += '/';
    // A value that names no directory is kept for configNotFoundDetail, and the current directory
    // is used instead.
    if (!isDirectory(directory)) {
      ignoredOrvex = getEnv("ORVEX");
      directory.clear();
    }
  }
}

std::string configNotFoundDetail() {
  std::string searched = configFilePath(configFileName);
  // A relative path is joined to the current directory, so the message always shows the full path
  // that was looked for.
  if (searched.empty() || searched[0] != '/') searched = joinPath(currentDirectory(), searched);
  if (ignoredOrvex) return searched + " (ORVEX names " + *ignoredOrvex + ", which does not exist)";
  if (directory.empty()) return searched + " (ORVEX is not set)";
  return searched;
}

void loadConfig() {
  std::string path = configFilePath(configFileName);
  if (!isRegularFile(path)) fatalError(ErrorCode::configNotFound, configNotFoundDetail());
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, configFileName);
  // Exactly ConfigRecord::size bytes are read: a shorter file fails readExact and is fatal, and
  // any bytes past the record are not read.
  std::vector<std::uint8_t> bytes(ConfigRecord::size);
  if (!file.readExact(bytes)) fatalError(ErrorCode::readFailed, configFileName);
  file.close();
  loadedConfig = decodeConfigRecord(bytes);
  // The baseline is taken before trimming; because saveConfig compares only statsResetTime and
  // packResetCounter, the trimmed text fields never count as a change.
  asLoaded = loadedConfig;
  sharedWithFile = true;
  resetMsgidSerials();
  trimField(loadedConfig.netmailPath);
  trimField(loadedConfig.inboundPath);
  trimField(loadedConfig.outboundPath);
  trimField(loadedConfig.messageBasePath);
  trimField(loadedConfig.logFileName);
  trimField(loadedConfig.sysopName);
}

void useConfigInMemory(const ConfigRecord& record) {
  loadedConfig = record;
  asLoaded = record;
  sharedWithFile = false;
  resetMsgidSerials();
}

bool configIsShared() { return sharedWithFile; }

ConfigFileLock lockSharedConfig() {
  ConfigFileLock lock = ConfigFileLock::acquire(directory);
  // Busy, meaning the lock stayed taken, ends the run as lockFailed; any other status except
  // Locked ends it as an open failure.
  if (lock.status() == ConfigFileLock::Status::Busy) fatalError(ErrorCode::lockFailed, configFileName);
  if (lock.status() != ConfigFileLock::Status::Locked) fatalError(ErrorCode::openFailed, configFileName);
  return lock;
}

ConfigRecord readSharedConfig(const ConfigFileLock& lock) {
  ConfigRecord record;
  switch (lock.readRecord(record)) {
    case ConfigFileLock::ReadStatus::Ok: break;
    case ConfigFileLock::ReadStatus::Missing: fatalError(ErrorCode::configNotFound, configFileName);
    case ConfigFileLock::ReadStatus::OpenFailed: fatalError(ErrorCode::openFailed, configFileName);
    case ConfigFileLock::ReadStatus::Short: fatalError(ErrorCode::readFailed, configFileName);
  }
  return record;
}

void writeSharedConfig(const ConfigFileLock& lock, ConfigRecord record) {
  // The version is stamped on the copy taken by value, so the caller's record is left as it was.
  stampCurrentVersion(record);
  switch (lock.writeRecord(record)) {
    case ReplaceResult::Ok: return;
    case ReplaceResult::CreateFailed: fatalError(ErrorCode::openFailed, configFileName);
    case ReplaceResult::WriteFailed: fatalError(ErrorCode::writeFailed, configFileName);
  }
}

int saveConfig() {
  if (!sharedWithFile) return 0;
  // Only these two fields are compared with the as-loaded copy; edits to other fields of config()
  // are never written.
  bool statsChanged = loadedConfig.statsResetTime != asLoaded.statsResetTime;
  bool packChanged = loadedConfig.packResetCounter != asLoaded.packResetCounter;
  // When nothing changed and no MSGID serials are left unused, the file is not even locked.
  if (!statsChanged && !packChanged && !hasUnusedMsgidSerials()) return 0;
  ConfigFileLock lock = lockSharedConfig();
  // The record is read again under the lock, so fields that other runs changed on disk since this
  // run loaded it are kept.
  ConfigRecord onDisk = readSharedConfig(lock);
  // Returning the serials can change onDisk by itself; its result joins the two field changes in
  // deciding whether to write.
  bool changed = returnUnusedMsgidSerials(lock, onDisk);
  if (statsChanged) onDisk.statsResetTime = loadedConfig.statsResetTime;
  if (packChanged) onDisk.packResetCounter = loadedConfig.packResetCounter;
  if (changed || statsChanged || packChanged) writeSharedConfig(lock, onDisk);
  // The baseline is moved up to the saved values, so a later saveConfig in the same run writes
  // these fields again only if they change once more.
  asLoaded.statsResetTime = loadedConfig.statsResetTime;
  asLoaded.packResetCounter = loadedConfig.packResetCounter;
  return 0;
}

bool breakRequested() { return breakFlag(); }
void clearBreak() { setBreakFlag(false); }

}  // namespace orv

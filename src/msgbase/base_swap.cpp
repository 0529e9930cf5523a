#include "msgbase/base_swap.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"
#include "msgbase/swap_marker.h"

namespace orv {
namespace {

constexpr const char* markerWorkFileName = "MSGSWAP.TMP";
constexpr std::uint64_t markerReserveBytes = 4096;
constexpr std::size_t copyChunkBytes = 256 * 1024;

void syncBaseDirectory(const char* nameForError) {
  if (!syncDirectory(fieldText(config().messageBasePath))) fatalError(ErrorCode::writeFailed, nameForError);
}

// Removes whatever a fixed name of the journal holds, a planted link itself rather than what
// it points to; true when a regular file went.
bool removeEntry(const std::string& name) {
  std::string path = messageBaseFile(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  if (!removeFile(path)) fatalError(ErrorCode::writeFailed, name);
  return S_ISREG(info.st_mode);
}

bool sameWork(const std::optional<FileIdentity>& now, const FileIdentity& marked) {
  return now && now->sameInode(marked) && now->size == marked.size;
}

// The work file the marker names, opened only when it is still that very file.
File openMarkedWork(const std::string& workName, const FileIdentity& marked) {
  File work = File::open(messageBaseFile(workName), File::Mode::Read);
  if (!work.isOpen() || !sameWork(work.identity(), marked)) fatalError(ErrorCode::readFailed, workName);
  return work;
}

File openLiveForWriting(const std::string& liveName) {
  std::string path = messageBaseFile(liveName);
  File live = File::open(path, File::Mode::ReadWrite);
  if (!live.isOpen() && live.errorNumber() == ENOENT) live = File::open(path, File::Mode::CreateExclusive);
  if (!live.isOpen()) fatalError(ErrorCode::openFailed, liveName);
  return live;
}

void readChunk(File& file, std::uint64_t offset, std::vector<std::uint8_t>& chunk, std::size_t wanted, long& got,
               const std::string& name) {
  chunk.resize(wanted);
  got = file.seek(offset) ? file.read(chunk.data(), wanted) : -1;
  if (got < 0) fatalError(ErrorCode::readFailed, name);
}

// Writes the work file into the live file: whatever differs, then the new length.
void writeWholeFile(File& live, File& work, std::uint64_t workSize, const std::string& liveName) {
  std::vector<std::uint8_t> fresh, old;
  for (std::uint64_t offset = 0; offset < workSize;) {
    auto wanted = static_cast<std::size_t>(std::min<std::uint64_t>(copyChunkBytes, workSize - offset));
    long got = 0, oldGot = 0;
    readChunk(work, offset, fresh, wanted, got, journalWorkName(liveName));
    if (static_cast<std::size_t>(got) != wanted) fatalError(ErrorCode::readFailed, journalWorkName(liveName));
    readChunk(live, offset, old, wanted, oldGot, liveName);
    if (static_cast<std::size_t>(oldGot) != wanted || std::memcmp(old.data(), fresh.data(), wanted) != 0) {
      if (!live.writeAllAt(offset, fresh)) fatalError(ErrorCode::writeFailed, liveName);
    }
    offset += wanted;
  }
  if (live.size() != workSize && !live.truncate(workSize)) fatalError(ErrorCode::writeFailed, liveName);
}

// Writes only the pointer fields of each record both files hold: the rest of a record, and
// records the board software added meanwhile, stay as it wrote them.
void writePointerFields(File& live, File& work, std::uint64_t workSize, const PointerFields& fields,
                        const std::string& liveName) {
  std::uint64_t records = std::min(workSize, live.size().value_or(0)) / fields.recordSize;
  const std::size_t perChunk = std::max<std::size_t>(1, copyChunkBytes / fields.recordSize);
  std::vector<std::uint8_t> fresh, old;
  for (std::uint64_t first = 0; first < records; first += perChunk) {
    auto count = static_cast<std::size_t>(std::min<std::uint64_t>(perChunk, records - first));
    std::size_t bytes = count * fields.recordSize;
    std::uint64_t offset = first * fields.recordSize;
    long got = 0, oldGot = 0;
    readChunk(work, offset, fresh, bytes, got, journalWorkName(liveName));
    readChunk(live, offset, old, bytes, oldGot, liveName);
    if (static_cast<std::size_t>(got) != bytes || static_cast<std::size_t>(oldGot) != bytes) {
      fatalError(ErrorCode::readFailed, liveName);
    }
    for (std::size_t r = 0; r < count; ++r) {
      std::size_t at = r * fields.recordSize + fields.offset;
      if (std::memcmp(old.data() + at, fresh.data() + at, fields.length) == 0) continue;
      if (!live.writeAllAt(offset + at, std::span<const std::uint8_t>(fresh.data() + at, fields.length))) {
        fatalError(ErrorCode::writeFailed, liveName);
      }
    }
  }
}

// Writes the new content into the live file; returns it open, for the caller to sync.
File writeIntoLive(const SwapMarker::LiveFile& file) {
  File work = openMarkedWork(journalWorkName(file.live), file.work);
  File live = openLiveForWriting(file.live);
  PointerFields fields = pointerFieldsOf(file.live);
  if (fields.recordSize != 0) writePointerFields(live, work, file.work.size, fields, file.live);
  else writeWholeFile(live, work, file.work.size, file.live);
  return live;
}

void appendState(SwapState state) {
  File marker = File::open(messageBaseFile(swapMarkerFileName), File::Mode::Append);
  if (!marker.isOpen() || !marker.writeAll(swapStateLine(state)) || !marker.sync() || !marker.close()) {
    fatalError(ErrorCode::writeFailed, swapMarkerFileName);
  }
}

// Carries a marked commit through from wherever it stands.
void applyMarker(const SwapMarker& marker) {
  if (marker.state == SwapState::ready) appendState(SwapState::writing);
  if (marker.state != SwapState::done) {
    // All written first, then all synced: the disk writes of one file go on while the next
    // is written.
    std::vector<File> written;
    for (const SwapMarker::LiveFile& file : marker.files) written.push_back(writeIntoLive(file));
    for (std::size_t i = 0; i < written.size(); ++i) {
      if (!written[i].sync() || !written[i].close()) fatalError(ErrorCode::writeFailed, marker.files[i].live);
    }
    for (const SwapMarker::Backup& backup : marker.backups) {
      std::string work = journalBackupWorkName(backup.name);
      if (!sameWork(regularFileIdentity(messageBaseFile(work)), backup.work)) continue;  // already in place
      if (!renameReplacing(messageBaseFile(work), messageBaseFile(backup.name))) {
        fatalError(ErrorCode::writeFailed, backup.name);
      }
    }
    syncBaseDirectory(swapMarkerFileName);
    appendState(SwapState::done);
  }
  for (const std::string& name : marker.removals) removeEntry(name);
  for (const SwapMarker::LiveFile& file : marker.files) removeEntry(journalWorkName(file.live));
  for (const SwapMarker::Backup& backup : marker.backups) removeEntry(journalBackupWorkName(backup.name));
  // Not synced: a marker that comes back after a crash says DONE, and the next run only
  // clears up again.
  if (!removeFile(messageBaseFile(swapMarkerFileName))) fatalError(ErrorCode::writeFailed, swapMarkerFileName);
}

bool removeWorkFilesWithoutMarker() {
  bool removed = false;
  for (const std::string& name : journalWorkNames()) removed = removeEntry(name) || removed;
  removeEntry(markerWorkFileName);
  return removed;
}

// Drops a marker and the work it names; the live files stay as they are.
void dropMarker() {
  removeWorkFilesWithoutMarker();
  syncBaseDirectory(swapMarkerFileName);
  removeEntry(swapMarkerFileName);
  syncBaseDirectory(swapMarkerFileName);
}

void writeMarker(const SwapMarker& marker) {
  std::string work = messageBaseFile(markerWorkFileName);
  {
    // A file reserved by reserveMarker keeps its space; anything else at the name goes.
    File file = regularFileIdentity(work) ? File::open(work, File::Mode::ReadWrite) : createFreshFile(work);
    if (!file.isOpen()) fatalError(ErrorCode::openFailed, markerWorkFileName);
    std::string text = swapMarkerText(marker);
    if (!file.writeAll(text) || !file.truncate(text.size()) || !file.sync() || !file.close()) {
      removeFile(work);
      fatalError(ErrorCode::writeFailed, markerWorkFileName);
    }
  }
  if (!renameReplacing(work, messageBaseFile(swapMarkerFileName))) {
    removeFile(work);
    fatalError(ErrorCode::writeFailed, swapMarkerFileName);
  }
  syncBaseDirectory(swapMarkerFileName);
}

[[noreturn]] void changedByAnotherProgram(const std::string& liveName, const std::string& command) {
  std::string text = liveName + " was changed by another program while " + command + " ran; the base is as it was: run " +
                     command + " again";
  fatalError(text, liveName, static_cast<int>(ErrorCode::writeFailed));
}

[[noreturn]] void noRoom(const std::string& name) { fatalError(ErrorCode::diskSpace, name); }

// Copies the live file as it is to the backup's work file; its identity.
FileIdentity writeBackupCopy(const std::string& liveName, const std::string& backupName) {
  std::string workName = journalBackupWorkName(backupName);
  File live = File::open(messageBaseFile(liveName), File::Mode::Read);
  if (!live.isOpen()) fatalError(ErrorCode::openFailed, liveName);
  File copy = createFreshFile(messageBaseFile(workName));
  if (!copy.isOpen()) fatalError(ErrorCode::openFailed, workName);
  if (!copy.adoptModeOf(messageBaseFile(liveName))) fatalError(ErrorCode::writeFailed, workName);
  std::uint64_t size = live.size().value_or(0);
  if (!copy.reserve(0, size)) noRoom(workName);
  std::vector<std::uint8_t> chunk(copyChunkBytes);
  for (;;) {
    long got = live.read(chunk.data(), chunk.size());
    if (got < 0) fatalError(ErrorCode::readFailed, liveName);
    if (got == 0) break;
    if (!copy.writeAll(chunk.data(), static_cast<std::size_t>(got))) fatalError(ErrorCode::writeFailed, workName);
  }
  auto identity = copy.identity();
  if (!identity || !copy.sync() || !copy.close()) fatalError(ErrorCode::writeFailed, workName);
  return *identity;
}

}  // namespace

BaseSwap::BaseSwap(BaseLock&, std::string command) : command_(std::move(command)) {
  for (const char* live : {headerFileName, textFileName, indexFileName, toIndexFileName, infoFileName}) {
    liveAtStart_.emplace_back(live, fileIdentity(messageBaseFile(live)));
  }
}

BaseSwap::~BaseSwap() {
  if (committed_) return;
  for (const Entry& entry : entries_) {
    removeEntry(journalWorkName(entry.live));
    if (!entry.backup.empty()) removeEntry(journalBackupWorkName(entry.backup));
  }
  removeEntry(markerWorkFileName);
}

std::string BaseSwap::workPath(const char* liveName) const { return messageBaseFile(journalWorkName(liveName)); }

BaseSwap::Entry* BaseSwap::entryOf(const std::string& liveName) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.live == liveName; });
  return found == entries_.end() ? nullptr : &*found;
}

File BaseSwap::createWorkFile(const char* liveName, std::uint64_t reserveBytes) {
  std::string workName = journalWorkName(liveName);
  std::string work = workPath(liveName);
  if (entryOf(liveName)) {
    // Made before, with its space reserved: written again from the start.
    // (A truncation would give the reserved space back, so an empty file is left as it is.)
    File again = File::open(work, File::Mode::ReadWrite);
    if (!again.isOpen() || (again.size() != 0u && !again.truncate(0))) fatalError(ErrorCode::openFailed, workName);
    return again;
  }
  File file = createFreshFile(work);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, workName);
  auto atStart = std::find_if(liveAtStart_.begin(), liveAtStart_.end(), [&](const auto& live) { return live.first == liveName; });
  entries_.push_back({liveName, {}, atStart != liveAtStart_.end() ? atStart->second : fileIdentity(messageBaseFile(liveName))});
  if (!file.adoptModeOf(messageBaseFile(liveName))) fatalError(ErrorCode::writeFailed, workName);
  if (!file.reserve(0, reserveBytes)) noRoom(workName);
  return file;
}

void BaseSwap::keepBackup(const char* liveName, const char* backupName) {
  if (Entry* entry = entryOf(liveName)) entry->backup = backupName;
}

void BaseSwap::removeWhenDone(const char* name) { removals_.push_back(name); }

void BaseSwap::reserveMarker() {
  File file = createFreshFile(messageBaseFile(markerWorkFileName));
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, markerWorkFileName);
  if (!file.reserve(0, markerReserveBytes)) noRoom(markerWorkFileName);
}

void BaseSwap::commit() {
  SwapMarker marker;
  marker.command = command_;
  marker.removals = removals_;
  for (const Entry& entry : entries_) {
    std::string workName = journalWorkName(entry.live);
    File work = File::open(workPath(entry.live.c_str()), File::Mode::ReadWrite);
    auto workIdentity = work.identity();
    if (!work.isOpen() || !workIdentity || !work.sync() || !work.close()) fatalError(ErrorCode::writeFailed, workName);
    std::string livePath = messageBaseFile(entry.live);
    auto live = fileIdentity(livePath);
    bool pointerFile = pointerFieldsOf(entry.live).recordSize != 0;
    // What the work was built from must still be what it replaces; the board software writes
    // the users' files at any time, and only their pointer fields are written.
    if (!pointerFile && live != entry.oldLive) changedByAnotherProgram(entry.live, command_);
    if (!pointerFile && live && workIdentity->size > live->size) {
      // The room the live file grows by, before anything changes.
      File grow = File::open(livePath, File::Mode::ReadWrite);
      if (!grow.isOpen()) fatalError(ErrorCode::openFailed, entry.live);
      if (!grow.reserve(live->size, workIdentity->size - live->size)) noRoom(entry.live);
    }
    marker.files.push_back({entry.live, *workIdentity, live});
    // A backup name held by anything but a file would stop the commit halfway; it stops it
    // here, before anything has changed.
    if (!entry.backup.empty()) {
      std::string backup = messageBaseFile(entry.backup);
      if (fileIdentity(backup) && !regularFileIdentity(backup)) fatalError(ErrorCode::writeFailed, entry.backup);
    }
    if (!entry.backup.empty()) marker.backups.push_back({entry.backup, entry.live, writeBackupCopy(entry.live, entry.backup)});
  }
  // The work files' names need not be on disk before the marker: a marker whose work files
  // are missing after a crash is dropped, and the base is as it was.
  writeMarker(marker);
  // From here on the marker stands for the commit: the work files belong to it.
  committed_ = true;
  applyMarker(marker);
}

BaseRecovery recoverBase(BaseLock&) {
  BaseRecovery recovery;
  recovery.overwriteSpillKept = regularFileIdentity(messageBaseFile(overwriteSpillFileName)).has_value();
  std::string markerPath = messageBaseFile(swapMarkerFileName);
  struct stat info {};
  if (lstat(markerPath.c_str(), &info) != 0) {
    if (removeWorkFilesWithoutMarker()) recovery.outcome = BaseRecovery::Outcome::discardedWork;
    return recovery;
  }
  std::optional<SwapMarker> marker;
  // A marker of ours is a few hundred bytes; anything else planted there is not read.
  if (S_ISREG(info.st_mode) && info.st_size <= 65536) {
    auto bytes = readWholeFile(markerPath);
    if (!bytes) fatalError(ErrorCode::readFailed, swapMarkerFileName);
    marker = parseSwapMarker(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
  }
  if (!marker) {
    // Not a marker we wrote whole: nothing of it can be trusted, so the base stays as it is.
    dropMarker();
    recovery.outcome = BaseRecovery::Outcome::discardedStale;
    recovery.changedFile = swapMarkerFileName;
    return recovery;
  }
  recovery.command = marker->command;
  if (marker->state != SwapState::done) {
    for (const SwapMarker::LiveFile& file : marker->files) {
      std::string work = journalWorkName(file.live);
      if (!sameWork(regularFileIdentity(messageBaseFile(work)), file.work)) {
        recovery.changedFile = work;
        break;
      }
      // Before WRITING nothing live was touched: a live file that differs from what the
      // marker describes was changed by another program since, and that change is kept.
      bool pointerFile = pointerFieldsOf(file.live).recordSize != 0;
      if (marker->state == SwapState::ready && !pointerFile && fileIdentity(messageBaseFile(file.live)) != file.oldLive) {
        recovery.changedFile = file.live;
        break;
      }
    }
  }
  if (recovery.changedFile.empty()) {
    applyMarker(*marker);
    recovery.outcome = BaseRecovery::Outcome::finishedSwap;
  } else {
    dropMarker();
    recovery.outcome = BaseRecovery::Outcome::discardedStale;
  }
  return recovery;
}

void reportBaseRecovery(const BaseRecovery& recovery) {
  switch (recovery.outcome) {
    case BaseRecovery::Outcome::none: break;
    case BaseRecovery::Outcome::finishedSwap:
      logMessage(logNormal, "Finished installing the base of an interrupted %s", recovery.command.c_str());
      break;
    case BaseRecovery::Outcome::discardedWork:
      logMessage(logNormal, "Removed the work files of an interrupted run; the base is as before it");
      break;
    case BaseRecovery::Outcome::discardedStale:
      if (recovery.command.empty()) {
        logMessage(logNormal, "Dropped a damaged swap marker; the base is kept as it is");
      } else {
        logMessage(logNormal, "Dropped the unfinished swap of an interrupted %s: %s changed since; the base is kept as it is",
                   recovery.command.c_str(), recovery.changedFile.c_str());
      }
      break;
  }
  if (recovery.overwriteSpillKept) {
    logMessage(logNormal, "An overwrite-mode PACK was interrupted: the text it set aside is kept in %s",
               overwriteSpillFileName);
  }
}

InterruptedRunTraces findInterruptedRunTraces() {
  InterruptedRunTraces traces;
  traces.overwriteSpill = regularFileIdentity(messageBaseFile(overwriteSpillFileName)).has_value();
  std::string markerPath = messageBaseFile(swapMarkerFileName);
  struct stat info {};
  if (lstat(markerPath.c_str(), &info) == 0) {
    traces.marker = true;
    if (S_ISREG(info.st_mode) && info.st_size <= 65536)
      if (auto bytes = readWholeFile(markerPath))
        if (auto marker = parseSwapMarker(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
          traces.markerCommand = marker->command;
          traces.liveFilesPartlyWritten = marker->state == SwapState::writing;
        }
  }
  std::vector<std::string> names = journalWorkNames();
  names.push_back(markerWorkFileName);
  for (const std::string& name : names) {
    struct stat work {};
    if (lstat(messageBaseFile(name).c_str(), &work) == 0) traces.workFiles.push_back(name);
  }
  return traces;
}

}  // namespace orv

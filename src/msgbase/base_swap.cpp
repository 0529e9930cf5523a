#include "msgbase/base_swap.h"

#include <sstream>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "msgbase/message_base.h"
#include "msgbase/records.h"

namespace orv {
namespace {

constexpr const char* markerWorkFileName = "MSGSWAP.TMP";
constexpr const char* markerTitle = "ORVTOOLS BASE SWAP";

// The base files a swap may replace; recovery looks for their work files.
const char* const swappableFiles[] = {headerFileName, textFileName,     indexFileName, toIndexFileName,
                                      infoFileName,   lastReadFileName, usersFileName};

std::string workNameOf(const std::string& liveName) {
  return liveName.substr(0, liveName.rfind('.')) + ".$$$";
}

void syncBaseDirectory(const char* nameForError) {
  if (!syncDirectory(fieldText(config().messageBasePath))) fatalError(ErrorCode::writeFailed, nameForError);
}

// What the marker says of one file.
struct MarkedFile {
  std::string live, work, backup;
  FileIdentity workIdentity;           // device, inode and size count
  std::optional<FileIdentity> oldLive;  // nullopt: there was no live file
};

struct Marker {
  std::string command;
  std::vector<MarkedFile> files;
  std::vector<std::string> removals;
};

std::string identityText(const std::optional<FileIdentity>& id) {
  if (!id) return "NONE";
  std::ostringstream out;
  out << id->device << ' ' << id->inode << ' ' << id->size << ' ' << id->modifiedSeconds << ' ' << id->modifiedNanoseconds;
  return out.str();
}

std::optional<FileIdentity> readIdentity(std::istream& in) {
  std::string first;
  in >> first;
  if (first == "NONE") return std::nullopt;
  FileIdentity id;
  std::istringstream head(first);
  head >> id.device;
  in >> id.inode >> id.size >> id.modifiedSeconds >> id.modifiedNanoseconds;
  return id;
}

std::string markerText(const Marker& marker) {
  std::ostringstream out;
  out << markerTitle << '\n' << "COMMAND " << marker.command << '\n';
  for (const MarkedFile& file : marker.files) {
    out << "FILE " << file.live << ' ' << file.work << ' ' << (file.backup.empty() ? "-" : file.backup) << ' '
        << file.workIdentity.device << ' ' << file.workIdentity.inode << ' ' << file.workIdentity.size << ' '
        << identityText(file.oldLive) << '\n';
  }
  for (const std::string& name : marker.removals) out << "REMOVE " << name << '\n';
  out << "END\n";
  return out.str();
}

// A marker that does not parse whole is taken as no marker of ours to complete.
std::optional<Marker> parseMarker(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != markerTitle) return std::nullopt;
  Marker marker;
  bool ended = false;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    if (kind == "COMMAND") {
      fields >> marker.command;
    } else if (kind == "FILE") {
      MarkedFile file;
      fields >> file.live >> file.work >> file.backup >> file.workIdentity.device >> file.workIdentity.inode >>
          file.workIdentity.size;
      if (file.backup == "-") file.backup.clear();
      file.oldLive = readIdentity(fields);
      if (fields.fail()) return std::nullopt;
      marker.files.push_back(file);
    } else if (kind == "REMOVE") {
      std::string name;
      fields >> name;
      marker.removals.push_back(name);
    } else if (kind == "END") {
      ended = true;
    } else {
      return std::nullopt;
    }
  }
  if (!ended || marker.files.empty()) return std::nullopt;
  return marker;
}

// Where one marked file stands now.
enum class FileState { installed, pending, movedToBackup, workChanged, liveChanged };

FileState stateOf(const MarkedFile& file) {
  auto live = fileIdentity(messageBaseFile(file.live));
  if (live && live->sameInode(file.workIdentity)) return FileState::installed;
  auto work = fileIdentity(messageBaseFile(file.work));
  if (!work || !work->sameInode(file.workIdentity) || work->size != file.workIdentity.size) return FileState::workChanged;
  if (!live && !file.oldLive) return FileState::pending;
  if (live && file.oldLive && *live == *file.oldLive) return FileState::pending;
  if (!live && !file.backup.empty() && fileIdentity(messageBaseFile(file.backup)) == file.oldLive)
    return FileState::movedToBackup;
  return FileState::liveChanged;
}

void removeIfRegular(const std::string& name) {
  std::string path = messageBaseFile(name);
  if (isRegularFile(path) && !removeFile(path)) fatalError(ErrorCode::writeFailed, name);
}

// Puts one file in place. Each step looks at what is on disk, so that running it again after
// a crash at any point carries on where the last run stopped.
void installFile(BaseLock& lock, const MarkedFile& file, FileState state) {
  std::string live = messageBaseFile(file.live);
  if (state == FileState::pending && !file.backup.empty() && file.oldLive) {
    removeIfRegular(file.backup);
    if (!renameNoReplace(live, messageBaseFile(file.backup))) fatalError(ErrorCode::writeFailed, file.backup);
  }
  std::string work = messageBaseFile(file.work);
  if (file.live == infoFileName) lock.holdAlso(File::open(work, File::Mode::ReadWrite));
  if (!renameReplacing(work, live)) fatalError(ErrorCode::writeFailed, file.live);
}

void completeSwap(BaseLock& lock, const Marker& marker, const std::vector<FileState>& states) {
  for (std::size_t i = 0; i < marker.files.size(); ++i) {
    if (states[i] != FileState::installed) installFile(lock, marker.files[i], states[i]);
  }
  syncBaseDirectory(swapMarkerFileName);
  for (const std::string& name : marker.removals) removeIfRegular(name);
  // Not synced: a marker that comes back after a crash names files that are all in place, and
  // the next run only removes it.
  if (!removeFile(messageBaseFile(swapMarkerFileName))) fatalError(ErrorCode::writeFailed, swapMarkerFileName);
}

// Drops a swap that cannot be completed: a live file already moved to its backup comes back,
// the work files and the marker go.
void dropSwap(const Marker& marker, const std::vector<FileState>& states) {
  for (std::size_t i = 0; i < marker.files.size(); ++i) {
    const MarkedFile& file = marker.files[i];
    if (states[i] == FileState::movedToBackup &&
        !renameNoReplace(messageBaseFile(file.backup), messageBaseFile(file.live))) {
      fatalError(ErrorCode::writeFailed, file.live);
    }
    if (states[i] != FileState::installed) removeIfRegular(file.work);
  }
  syncBaseDirectory(swapMarkerFileName);
  if (!removeFile(messageBaseFile(swapMarkerFileName))) fatalError(ErrorCode::writeFailed, swapMarkerFileName);
  syncBaseDirectory(swapMarkerFileName);
}

void writeMarker(const Marker& marker) {
  std::string work = messageBaseFile(markerWorkFileName);
  {
    File file = createFreshFile(work);
    if (!file.isOpen()) fatalError(ErrorCode::openFailed, markerWorkFileName);
    if (!file.writeAll(markerText(marker)) || !file.sync() || !file.close()) {
      removeFile(work);
      fatalError(ErrorCode::writeFailed, markerWorkFileName);
    }
  }
  if (!renameReplacing(work, messageBaseFile(swapMarkerFileName))) {
    removeFile(work);
    fatalError(ErrorCode::writeFailed, swapMarkerFileName);
  }
}

bool removeWorkFilesWithoutMarker() {
  bool removed = false;
  for (const char* live : swappableFiles) {
    std::string path = messageBaseFile(workNameOf(live));
    if (isRegularFile(path) && removeFile(path)) removed = true;
  }
  std::string markerWork = messageBaseFile(markerWorkFileName);
  if (isRegularFile(markerWork)) removeFile(markerWork);
  return removed;
}

}  // namespace

BaseSwap::BaseSwap(BaseLock& lock, std::string command) : lock_(lock), command_(std::move(command)) {}

BaseSwap::~BaseSwap() {
  if (committed_) return;
  for (const Entry& entry : entries_) {
    std::string work = workPath(entry.live.c_str());
    if (isRegularFile(work)) removeFile(work);
  }
}

std::string BaseSwap::workPath(const char* liveName) const { return messageBaseFile(workNameOf(liveName)); }

File BaseSwap::createWorkFile(const char* liveName) {
  std::string work = workPath(liveName);
  File file = createFreshFile(work);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, workNameOf(liveName));
  entries_.push_back({liveName, {}, fileIdentity(messageBaseFile(liveName))});
  if (!file.adoptModeOf(messageBaseFile(liveName))) fatalError(ErrorCode::writeFailed, workNameOf(liveName));
  return file;
}

void BaseSwap::keepBackup(const char* liveName, const char* backupName) {
  for (Entry& entry : entries_) {
    if (entry.live == liveName) entry.backup = backupName;
  }
}

void BaseSwap::removeWhenDone(const char* name) { removals_.push_back(name); }

void BaseSwap::commit() {
  Marker marker;
  marker.command = command_;
  marker.removals = removals_;
  for (const Entry& entry : entries_) {
    std::string workName = workNameOf(entry.live);
    File work = File::open(workPath(entry.live.c_str()), File::Mode::ReadWrite);
    auto workIdentity = work.identity();
    if (!work.isOpen() || !workIdentity || !work.sync() || !work.close()) fatalError(ErrorCode::writeFailed, workName);
    // A backup name held by anything but a file would stop the swap halfway; it stops it here,
    // before anything has changed.
    if (!entry.backup.empty()) {
      std::string backup = messageBaseFile(entry.backup);
      if (fileIdentity(backup) && !isRegularFile(backup)) fatalError(ErrorCode::writeFailed, entry.backup);
    }
    // What the work file was built from must still be what it replaces.
    if (fileIdentity(messageBaseFile(entry.live)) != entry.oldLive) fatalError(ErrorCode::writeFailed, entry.live);
    marker.files.push_back({entry.live, workName, entry.backup, *workIdentity, entry.oldLive});
  }
  // The work files' names need not be on disk before the marker: a marker whose work files
  // are missing after a crash is dropped, and the base is as it was.
  writeMarker(marker);
  // From here on the marker stands for the swap: the work files belong to it.
  committed_ = true;
  syncBaseDirectory(swapMarkerFileName);
  completeSwap(lock_, marker, std::vector<FileState>(marker.files.size(), FileState::pending));
}

BaseRecovery recoverBase(BaseLock& lock) {
  BaseRecovery recovery;
  recovery.overwriteSpillKept = isRegularFile(messageBaseFile(overwriteSpillFileName));
  std::string markerPath = messageBaseFile(swapMarkerFileName);
  if (!isRegularFile(markerPath)) {
    if (removeWorkFilesWithoutMarker()) recovery.outcome = BaseRecovery::Outcome::discardedWork;
    return recovery;
  }
  auto bytes = readWholeFile(markerPath);
  if (!bytes) fatalError(ErrorCode::readFailed, swapMarkerFileName);
  std::optional<Marker> marker = parseMarker(std::string(bytes->begin(), bytes->end()));
  if (!marker) {
    // Not a marker we wrote whole: nothing of it can be trusted, so the base stays as it is.
    if (!removeFile(markerPath)) fatalError(ErrorCode::writeFailed, swapMarkerFileName);
    removeWorkFilesWithoutMarker();
    recovery.outcome = BaseRecovery::Outcome::discardedStale;
    recovery.changedFile = swapMarkerFileName;
    return recovery;
  }
  recovery.command = marker->command;
  std::vector<FileState> states;
  for (const MarkedFile& file : marker->files) {
    states.push_back(stateOf(file));
    if (!recovery.changedFile.empty()) continue;
    if (states.back() == FileState::liveChanged) recovery.changedFile = file.live;
    if (states.back() == FileState::workChanged) recovery.changedFile = file.work;
  }
  if (recovery.changedFile.empty()) {
    completeSwap(lock, *marker, states);
    recovery.outcome = BaseRecovery::Outcome::finishedSwap;
  } else {
    dropSwap(*marker, states);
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
  traces.overwriteSpill = isRegularFile(messageBaseFile(overwriteSpillFileName));
  std::string markerPath = messageBaseFile(swapMarkerFileName);
  if (isRegularFile(markerPath)) {
    traces.marker = true;
    if (auto bytes = readWholeFile(markerPath))
      if (auto marker = parseMarker(std::string(bytes->begin(), bytes->end()))) traces.markerCommand = marker->command;
  }
  for (const char* live : swappableFiles) {
    std::string work = workNameOf(live);
    if (isRegularFile(messageBaseFile(work))) traces.workFiles.push_back(work);
  }
  if (isRegularFile(messageBaseFile(markerWorkFileName))) traces.workFiles.push_back(markerWorkFileName);
  return traces;
}

}  // namespace orv

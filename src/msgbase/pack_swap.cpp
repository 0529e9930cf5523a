/*
 * Carries out the last step of PACK and its recovery after a crash. installPackedBase writes the
 * marker MSGPACK.$$$, which records the backup choice, and then completeSwap renames each work
 * file over its live file. finishInterruptedPack either replays completeSwap with the recorded
 * choice or deletes leftover work files. The directory is synced between stages, so the marker is
 * on disk before any live file is replaced and the renames are on disk before the marker goes.
 */
#include "msgbase/pack_swap.h"

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "msgbase/message_base.h"
#include "platform/files.h"

namespace orv {
namespace {

// The marker is written under this name first and then renamed over MSGPACK.$$$, so a reader never
// finds it half written.
constexpr const char* markerWorkFileName = "MSGPACK.TMP";
constexpr const char* keepBackupsMark = "KEEP BACKUPS\n";
constexpr const char* dropBackupsMark = "DROP BACKUPS\n";

// Only the first two entries, headers and text, get backups; completeSwap tells them apart by
// their address in this array.
const PackedFile swappedFiles[] = {packedHeaders, packedText, packedUsers, packedLastRead};

std::string baseDirectory() { return fieldText(config().messageBasePath); }

void syncBaseDirectory(const char* nameForError) {
  if (!syncDirectory(baseDirectory())) fatalError(ErrorCode::writeFailed, nameForError);
}

void writeMarker(bool keepBackups) {
  std::string work = messageBaseFile(markerWorkFileName);
  {
    File file = File::open(work, File::Mode::Create);
    if (!file.isOpen()) fatalError(ErrorCode::openFailed, markerWorkFileName);
    // The contents are synced before the rename, so after a crash the marker cannot appear without
    // its text.
    if (!file.writeAll(std::string(keepBackups ? keepBackupsMark : dropBackupsMark)) || !file.sync() ||
        !file.close()) {
      fatalError(ErrorCode::writeFailed, markerWorkFileName);
    }
  }
  if (!renameReplacing(work, messageBaseFile(packMarkerFileName))) {
    fatalError(ErrorCode::writeFailed, packMarkerFileName);
  }
  syncBaseDirectory(packMarkerFileName);
}

// Each step looks at what is on disk, so running this again after a crash at any point
// carries on where the last run stopped.
void completeSwap(bool keepBackups) {
  for (const PackedFile& file : swappedFiles) {
    std::string work = messageBaseFile(file.work);
    // A work file that is already gone was swapped in by an earlier run and is skipped; this is
    // what lets a second run carry on.
    if (!isRegularFile(work)) continue;
    std::string live = messageBaseFile(file.live);
    bool isBaseFile = &file == &swappedFiles[0] || &file == &swappedFiles[1];
    if (keepBackups && isBaseFile && isRegularFile(live)) {
      const char* backupName = &file == &swappedFiles[0] ? headerBackupFileName : textBackupFileName;
      std::string backup = messageBaseFile(backupName);
      // The old backup is removed first because renameNoReplace will not overwrite it.
      if (isRegularFile(backup)) removeFile(backup);
      if (!renameNoReplace(live, messageBaseFile(backupName))) fatalError(ErrorCode::writeFailed, backupName);
    }
    if (!renameReplacing(work, live)) fatalError(ErrorCode::writeFailed, file.live);
  }
  // The renames must be durable before the backups and the marker are removed.
  syncBaseDirectory(packMarkerFileName);
  if (!keepBackups) {
    for (const char* name : {headerBackupFileName, textBackupFileName}) {
      std::string backup = messageBaseFile(name);
      if (isRegularFile(backup)) removeFile(backup);
    }
  }
  // Removing the marker ends the swap; a crash before this point only repeats the backup removal
  // on the next run.
  removeFile(messageBaseFile(packMarkerFileName));
  syncBaseDirectory(packMarkerFileName);
}

}  // namespace

void installPackedBase(bool keepBackups) {
  writeMarker(keepBackups);
  completeSwap(keepBackups);
}

PackRecovery finishInterruptedPack() {
  std::string marker = messageBaseFile(packMarkerFileName);
  if (isRegularFile(marker)) {
    auto mark = readWholeFile(marker);
    if (!mark) fatalError(ErrorCode::readFailed, packMarkerFileName);
    // The marker appears only whole; anything but the drop mark keeps the backups, the
    // choice that deletes nothing.
    std::string text(mark->begin(), mark->end());
    completeSwap(text != dropBackupsMark);
    return PackRecovery::finishedSwap;
  }
  PackRecovery recovery = PackRecovery::none;
  // Without a marker no live file was touched, so the work files and any marker work file are
  // simply deleted.
  for (const char* name : {packedHeaders.work, packedText.work, packedUsers.work, packedLastRead.work, markerWorkFileName}) {
    std::string path = messageBaseFile(name);
    if (isRegularFile(path) && removeFile(path)) recovery = PackRecovery::discardedWork;
  }
  return recovery;
}

void reportPackRecovery(PackRecovery recovery) {
  if (recovery == PackRecovery::finishedSwap) {
    logMessage(logNormal, "Finished installing the base of an interrupted PACK");
  } else if (recovery == PackRecovery::discardedWork) {
    logMessage(logNormal, "Removed the work files of an interrupted PACK; the base is as before it");
  }
}

}  // namespace orv

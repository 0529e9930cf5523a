#pragma once
// The marker of the base journal (msgbase/base_swap.h) as text, and the only names it may
// hold. The marker lies in a directory other programs can write to, so it is read as outside
// data: a marker that names anything but the base's own files by their fixed names, names one
// twice, or is cut short, does not parse.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"

namespace orv {

// How far the commit had got when the marker was last written.
enum class SwapState {
  ready,    // nothing live has been written yet
  writing,  // the work files are being written into the live files
  done,     // the live files are complete; only the clean-up is left
};

struct SwapMarker {
  struct LiveFile {
    std::string live;                     // a base file that gets new content in place
    FileIdentity work;                    // device, inode and size of its work file
    std::optional<FileIdentity> oldLive;  // the live file before the commit (nullopt: none)
  };
  struct Backup {
    std::string name;  // the backup file put in place
    std::string live;  // the base file it is a copy of
    FileIdentity work;
  };
  std::string command;
  std::vector<LiveFile> files;
  std::vector<Backup> backups;
  std::vector<std::string> removals;
  SwapState state = SwapState::ready;
};

// The base files the journal may write in place, the backups it may keep and the files it
// may remove at the end.
bool isJournalLiveName(std::string_view name);
bool isJournalBackupName(std::string_view name);
bool isJournalRemovalName(std::string_view name);
// The work file of a live file ("MSGHDR.$$$") or of a backup ("MSGHDR.B$$").
std::string journalWorkName(std::string_view liveName);
std::string journalBackupWorkName(std::string_view backupName);
// Every live, backup and work name the journal uses, for clearing work left without a marker.
std::vector<std::string> journalWorkNames();
// Whether the file's records are written whole or only their pointer fields (USERS.BBS and
// LASTREAD.BBS, which the board software writes without the base lock).
struct PointerFields {
  std::size_t recordSize = 0;  // 0: the file is written whole
  std::size_t offset = 0, length = 0;
};
PointerFields pointerFieldsOf(std::string_view liveName);

// The marker text up to and including END; the state lines are appended to it later.
std::string swapMarkerText(const SwapMarker& marker);
// The line that records `state` (writing or done).
std::string swapStateLine(SwapState state);
// The marker a text holds; nullopt when it is damaged in any way.
std::optional<SwapMarker> parseSwapMarker(std::string_view text);

}  // namespace orv

#pragma once
// PACK builds the new base beside the old one under work names and only then puts it in
// place. A marker file, written once every work file is complete and on disk, says that the
// swap has begun; whoever finds it (the next PACK or INDEX) finishes the swap. Work files
// without a marker are the remains of a run that was stopped before it had a whole base,
// and are deleted: the old base is still in place.
#include <string>

namespace orv {

struct PackedFile {
  const char* live;  // the base file
  const char* work;  // its new contents while PACK builds them
};
inline constexpr PackedFile packedHeaders{"MSGHDR.BBS", "MSGHDR.$$$"};
inline constexpr PackedFile packedText{"MSGTXT.BBS", "MSGTXT.$$$"};
inline constexpr PackedFile packedUsers{"USERS.BBS", "USERS.$$$"};
inline constexpr PackedFile packedLastRead{"LASTREAD.BBS", "LASTREAD.$$$"};

inline constexpr const char* headerBackupFileName = "MSGHDR.BAK";
inline constexpr const char* textBackupFileName = "MSGTXT.BAK";
inline constexpr const char* packMarkerFileName = "MSGPACK.$$$";

// Writes the marker (through a work name, so it appears whole), then swaps the work files in:
// with keepBackups the old MSGHDR.BBS and MSGTXT.BBS become MSGHDR.BAK and MSGTXT.BAK
// (older backups are removed first), otherwise the old files and any backups go. The work
// files must be complete and synced. A failed step is fatal and leaves the marker, so the
// next run finishes the swap.
void installPackedBase(bool keepBackups);

enum class PackRecovery { none, finishedSwap, discardedWork };

// Finishes the swap of an interrupted PACK, or deletes the work files of one that was
// stopped before its new base was complete. Does nothing on a base with no trace of PACK.
PackRecovery finishInterruptedPack();
// Tells the sysop (screen and log) what finishInterruptedPack did; call it once the log is open.
void reportPackRecovery(PackRecovery recovery);

}  // namespace orv

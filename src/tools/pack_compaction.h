#pragma once
// The work of PACK on the base files: the compaction of headers and text, and the carrying
// over of the users' last-read pointers to the new message numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace orv {

// New message number for every old one (0: deleted or unknown). Where several headers carry
// the same number, the last of them in file order decides.
class RenumberingMap {
 public:
  RenumberingMap() : newNumbers_(0x10000, 0) {}
  void set(std::uint16_t oldNumber, std::uint16_t newNumber) { newNumbers_[oldNumber] = newNumber; }
  std::uint16_t remap(std::uint16_t oldNumber) const { return newNumbers_[oldNumber]; }

 private:
  std::vector<std::uint16_t> newNumbers_;
};

struct PackTotals {
  unsigned recordsRead = 0;
  unsigned liveMessages = 0;
  unsigned blocksWritten = 0;
  unsigned deleted = 0;
  unsigned highestNumber = 0;
};

// Where the compaction reads and writes. In copy mode the new files are separate work
// files; in overwrite mode they are the base files themselves, rewritten from the front.
struct CompactionFiles {
  bool overwrite = false;
  std::string headerSource, textSource;
  std::string headerTarget, textTarget;
  // Used in overwrite mode for text that the rewrite would reach before it is read, when
  // there is too much of it to hold in memory. Created exclusively; removed only when the
  // rewrite is complete, so a run cut off leaves it for the sysop.
  std::string spillFile;
  std::size_t stashMemoryLimit = 4 * 1024 * 1024;
};

// Copies the live headers and their text into the targets, numbering the messages from 1 and
// clearing their reply links. Prints the progress counter per header. In copy mode the
// targets are existing work files, rewritten and synced; in overwrite mode the base files are
// cut to their new length and synced.
PackTotals compactMessageBase(const CompactionFiles& files, RenumberingMap& map);

// Rewrites highMsgRead of every whole user record (0 stays 0) from source into target, which
// may be the same file; a short tail is copied unchanged. Target is synced when it differs.
void remapUsers(const std::string& source, const std::string& target, const RenumberingMap& map);
// The same for the 200 pointers of every whole last-read record.
void remapLastRead(const std::string& source, const std::string& target, const RenumberingMap& map);

}  // namespace orv

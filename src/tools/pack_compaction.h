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

// A live message whose text the pack cannot keep whole.
struct TextCut {
  std::uint16_t oldNumber = 0;
  std::uint32_t newNumber = 0;
  std::uint16_t headerBlocks = 0;  // the count its header gave
  std::uint32_t keptBlocks = 0;
  // Cut because the new MSGTXT.BBS reached block 65,535; otherwise because its block range
  // ran into another message's text or past the end of the file.
  bool textFileFull = false;
};

// What becomes of the text, worked out from the headers before anything is written.
struct TextPlan {
  std::uint32_t liveMessages = 0;
  std::vector<std::uint16_t> keptBlocks;  // per live header, in header order
  std::vector<TextCut> cuts;              // in header order
};

// A live header keeps only its own blocks: from its start block up to the first block of
// another live message's text or the end of MSGTXT.BBS, whichever comes first, and none when
// an earlier header starts at the same block; so no block is copied for two messages. Then
// text that would lie past block 65,535 of the new file is cut.
TextPlan planText(const std::string& headerPath, const std::string& textPath);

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

// Copies the live headers and the text the plan keeps into the targets, numbering the
// messages from 1 and clearing their reply links. Prints the progress counter per header. In
// copy mode the targets are existing work files, rewritten (the swap syncs them when it
// commits); in overwrite mode the base files are cut to their new length and synced. The plan
// must come from the same headers.
PackTotals compactMessageBase(const CompactionFiles& files, const TextPlan& plan, RenumberingMap& map);

// Rewrites highMsgRead of every whole user record (0 stays 0) from source into target, an
// empty work file of the journal, which syncs it when it commits; a short tail is copied
// unchanged.
void remapUsers(const std::string& source, const std::string& target, const RenumberingMap& map);
// The same for the 200 pointers of every whole last-read record.
void remapLastRead(const std::string& source, const std::string& target, const RenumberingMap& map);

}  // namespace orv

#pragma once
// MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS built from a header file alone: by INDEX for the
// live headers, and by every command that writes new headers, so that its swap puts matching
// index files in place together with them.
#include <functional>
#include <string>

#include "msgbase/base_swap.h"
#include "msgbase/records.h"

namespace orv {

// The MSGIDX.BBS entry of a header: its number, or -1 when it is deleted, and its board.
MessageIndexEntry indexEntryFor(const MessageHeader& header);
// The MSGTOIDX.BBS entry of a header: "* Deleted *", "* Received *" or its addressee.
ToIndexEntry toIndexEntryFor(const MessageHeader& header);
// The text of that entry (the addressee cut to its field), pointing into the header or a constant.
std::string_view toIndexTextFor(const MessageHeader& header);

// The counters of MSGINFO.BBS as INDEX computes them, gathered header by header: lowMsg starts
// at 1 and falls to the lowest number of any header, highMsg is the highest number of any
// header, and live headers of boards 1 to 200 are counted (other boards have no counter).
class BaseCounters {
 public:
  BaseCounters() { info_.lowMsg = 1; }
  void add(const MessageHeader& header);
  const MessageBaseInfo& info() const { return info_; }

 private:
  MessageBaseInfo info_;
};

// Reads the headers of `headerPath` and writes the three index files as work files of the
// swap; `eachHeader` is called after each header (for progress counters). Returns the count of
// headers indexed.
unsigned buildIndexFiles(const std::string& headerPath, BaseSwap& swap,
                         const std::function<void(const MessageHeader&)>& eachHeader = {});

struct IndexRebuild {
  unsigned count = 0;    // headers indexed
  bool written = false;  // the work files were written: the live index files differ
};
// The same, for index files that may already be right: the three work files are written only
// when one of the live files differs from what it should hold (otherwise the live files are
// just read and compared, and the swap gets no work files).
IndexRebuild rebuildChangedIndexFiles(const std::string& headerPath, BaseSwap& swap,
                                      const std::function<void(const MessageHeader&)>& eachHeader = {});

}  // namespace orv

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

// Reads the headers of `headerPath` and writes the three index files as work files of the
// swap; `eachHeader` is called after each header (for progress counters). Returns the count of
// headers indexed.
unsigned buildIndexFiles(const std::string& headerPath, BaseSwap& swap,
                         const std::function<void(const MessageHeader&)>& eachHeader = {});

}  // namespace orv

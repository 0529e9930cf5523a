/*
 * Turns header records into the entries of MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS and hands them
 * to the swap's work files. writeIndexFiles reads the header file record by record. For each
 * header it writes one index entry and one to-index entry, and feeds BaseCounters, whose totals go
 * out as the single MSGINFO.BBS record after the last header. The three UnchangedFileOutput
 * objects are told whether to write unconditionally, and the two public calls differ only in that
 * flag.
 */
#include "msgbase/index_files.h"

#include <algorithm>
#include <iterator>

#include "foundation/errors.h"
#include "msgbase/record_stream.h"
#include "msgbase/unchanged_file_output.h"

namespace orv {

MessageIndexEntry indexEntryFor(const MessageHeader& header) {
  // A deleted header keeps its board, but its number is replaced by the deleted value.
  return {header.isDeleted() ? MessageIndexEntry::deletedNumber : static_cast<std::int16_t>(header.msgNum), header.board};
}

std::string_view toIndexTextFor(const MessageHeader& header) {
  // Deleted is tested before received, so a deleted message that was also received shows as
  // deleted.
  if (header.isDeleted()) return ToIndexEntry::deletedText;
  if (header.isReceived()) return ToIndexEntry::receivedText;
  return std::string_view(header.whoTo.chars.data(), header.whoTo.textLength());
}

ToIndexEntry toIndexEntryFor(const MessageHeader& header) {
  ToIndexEntry entry;
  if (header.isDeleted() || header.isReceived()) {
    entry.whoTo.setText(toIndexTextFor(header));
  } else {
    // The whole field as it stands, with a damaged length byte cut to the capacity so that
    // readers of the index never run past the field.
    entry.whoTo = header.whoTo;
    entry.whoTo.length = static_cast<std::uint8_t>(header.whoTo.textLength());
  }
  return entry;
}

// Deleted headers and headers of board 0 or above maxBoards still move lowMsg and highMsg, but
// count nowhere. Example: headers numbered 5, 3 and 9 leave lowMsg at 1 and set highMsg to 9.
void BaseCounters::add(const MessageHeader& header) {
  if (!header.isDeleted() && header.board >= 1 && header.board <= maxBoards) {
    ++info_.activeMsgs[header.board - 1];
    ++info_.totalActive;
  }
  if (header.msgNum < info_.lowMsg) info_.lowMsg = header.msgNum;
  if (header.msgNum > info_.highMsg) info_.highMsg = header.msgNum;
}

namespace {

IndexRebuild writeIndexFiles(const std::string& headerPath, BaseSwap& swap, bool onlyWhenChanged,
                             const std::function<void(const MessageHeader&)>& eachHeader) {
  File headers = File::open(headerPath, File::Mode::Read);
  if (!headers.isOpen()) fatalError(ErrorCode::openFailed, fileNameOf(headerPath));
  UnchangedFileOutput info(swap, infoFileName, !onlyWhenChanged);
  UnchangedFileOutput index(swap, indexFileName, !onlyWhenChanged);
  UnchangedFileOutput toIndex(swap, toIndexFileName, !onlyWhenChanged);

  BaseCounters counters;
  IndexRebuild rebuild;
  BufferedInput headerInput(headers, fileNameOf(headerPath));
  MessageHeader header;
  while (headerInput.readRecord(header)) {
    counters.add(header);
    index.writeRecord(indexEntryFor(header));
    toIndex.writeRecord(toIndexEntryFor(header));
    if (eachHeader) eachHeader(header);
    ++rebuild.count;
  }
  // The info record can only be written once every header has been counted.
  info.writeRecord(counters.info());
  UnchangedFileOutput* outputs[] = {&info, &index, &toIndex};
  // Every output finishes its comparison before the decision, so a difference found in any one of
  // them is seen.
  for (UnchangedFileOutput* output : outputs) output->finishComparing();
  // The three go in together or not at all (MSGINFO.BBS carries the base lock of a swap).
  rebuild.written = std::any_of(std::begin(outputs), std::end(outputs), [](auto* output) { return output->writing(); });
  // When nothing differs, the outputs are only closed and the swap gets no work file for any of
  // the three.
  for (UnchangedFileOutput* output : outputs) {
    if (rebuild.written) output->startWorkFile();
    output->close();
  }
  return rebuild;
}

}  // namespace

unsigned buildIndexFiles(const std::string& headerPath, BaseSwap& swap,
                         const std::function<void(const MessageHeader&)>& eachHeader) {
  return writeIndexFiles(headerPath, swap, false, eachHeader).count;
}

IndexRebuild rebuildChangedIndexFiles(const std::string& headerPath, BaseSwap& swap,
                                      const std::function<void(const MessageHeader&)>& eachHeader) {
  return writeIndexFiles(headerPath, swap, true, eachHeader);
}

}  // namespace orv

/*
 * Rewrites the header file in sorted order. Records before firstSorted are copied unchanged. The
 * rest are filled one window of positions at a time: for each window it finds the lowest and
 * highest source records feeding that window, reads that stretch sequentially, and places each
 * record whose position falls in the window into a buffer. Placed records are renumbered from
 * firstNumber and lose their reply links before the buffer is appended. The caller must pass
 * positions from sortedPositions together with a target opened for writing.
 */
#include "tools/sorted_headers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "msgbase/record_stream.h"
#include "msgbase/records.h"
#include "platform/console.h"

namespace orv {
namespace {

using RecordBytes = MessageHeader::Bytes;

void readOrFail(BufferedInput& input, RecordBytes& record, const std::string& name) {
  // A short read is fatal rather than leaving a gap in the new file.
  if (!input.read(record)) fatalError(ErrorCode::readFailed, name);
}

}  // namespace

void writeSortedHeaders(File& source, const SortedHeaderLayout& layout, File& target) {
  const std::string sourceName = fileNameOf(source.path());
  const std::string targetName = fileNameOf(target.path());
  {
    BufferedOutput out(target, targetName);
    RecordBytes record;
    if (!source.seek(0)) fatalError(ErrorCode::readFailed, sourceName);
    {
      BufferedInput in(source, sourceName);
      // Copied unchanged, so a quick sort keeps every header below its first sorted record in
      // place.
      for (std::uint64_t r = 0; r < layout.firstSorted; ++r) {
        readOrFail(in, record, sourceName);
        out.write(record);
      }
    }

    const std::size_t count = layout.positions.size();
    // Records per window, never fewer than 1, even when windowBytes is smaller than one record.
    const std::size_t window = std::max<std::size_t>(1, layout.windowBytes / MessageHeader::size);
    // Which record goes to each position: a window reads only the stretch of the source that
    // holds its records, about the window itself in a base that was nearly in order.
    std::vector<std::uint32_t> sourceOf(count);
    // Inverts positions, so the source index of each target position can be looked up per window.
    for (std::uint32_t i = 0; i < count; ++i) sourceOf[layout.positions[i]] = i;
    std::vector<std::uint8_t> placed(std::min(window, count) * MessageHeader::size);
    unsigned done = 0;
    for (std::size_t windowStart = 0; windowStart < count; windowStart += window) {
      const std::size_t windowEnd = std::min(windowStart + window, count);
      auto [lowest, highest] = std::minmax_element(sourceOf.begin() + static_cast<std::ptrdiff_t>(windowStart),
                                                   sourceOf.begin() + static_cast<std::ptrdiff_t>(windowEnd));
      // Source offsets count from firstSorted, since positions index only the sorted stretch.
      if (!source.seek((layout.firstSorted + *lowest) * MessageHeader::size)) fatalError(ErrorCode::readFailed, sourceName);
      BufferedInput in(source, sourceName);
      for (std::size_t i = *lowest; i <= *highest; ++i) {
        readOrFail(in, record, sourceName);
        std::uint32_t position = layout.positions[i];
        if (position < windowStart || position >= windowEnd) continue;
        MessageHeader header = MessageHeader::decode(record);
        // The new number is firstNumber + position; a quick sort starting at 120 numbers position
        // 0 as 120.
        header.msgNum = static_cast<std::uint16_t>(layout.firstNumber + position);
        header.prevReply = header.nextReply = 0;
        RecordBytes bytes = header.encode();
        // Each record lands at its offset within the window buffer.
        std::memcpy(placed.data() + (position - windowStart) * MessageHeader::size, bytes.data(), bytes.size());
        consoleOut(progressCounter(++done));
      }
      // Only the filled part of the buffer is written, so the last window may be shorter.
      out.write(std::span<const std::uint8_t>(placed.data(), (windowEnd - windowStart) * MessageHeader::size));
    }
    out.flush();
  }
}

}  // namespace orv

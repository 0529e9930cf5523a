#include "msgbase/index_files.h"

#include "foundation/errors.h"
#include "msgbase/record_stream.h"

namespace orv {
MessageIndexEntry indexEntryFor(const MessageHeader& header) {
  return {header.isDeleted() ? MessageIndexEntry::deletedNumber : static_cast<std::int16_t>(header.msgNum), header.board};
}

ToIndexEntry toIndexEntryFor(const MessageHeader& header) {
  ToIndexEntry entry;
  if (header.isDeleted()) {
    entry.whoTo.setText(ToIndexEntry::deletedText);
  } else if (header.isReceived()) {
    entry.whoTo.setText(ToIndexEntry::receivedText);
  } else {
    // The whole field as it stands, with a damaged length byte cut to the capacity so that
    // readers of the index never run past the field.
    entry.whoTo = header.whoTo;
    entry.whoTo.length = static_cast<std::uint8_t>(header.whoTo.textLength());
  }
  return entry;
}

unsigned buildIndexFiles(const std::string& headerPath, BaseSwap& swap,
                         const std::function<void(const MessageHeader&)>& eachHeader) {
  File headers = File::open(headerPath, File::Mode::Read);
  if (!headers.isOpen()) fatalError(ErrorCode::openFailed, fileNameOf(headerPath));
  File info = swap.createWorkFile(infoFileName);
  File index = swap.createWorkFile(indexFileName);
  File toIndex = swap.createWorkFile(toIndexFileName);

  MessageBaseInfo counters;
  counters.lowMsg = 1;
  unsigned count = 0;
  {
    BufferedInput headerInput(headers, fileNameOf(headerPath));
    BufferedOutput indexOutput(index, indexFileName);
    BufferedOutput toIndexOutput(toIndex, toIndexFileName);
    MessageHeader header;
    while (headerInput.readRecord(header)) {
      // Boards outside 1 to 200 have no counter; such headers are indexed but not counted.
      if (!header.isDeleted() && header.board >= 1 && header.board <= maxBoards) {
        ++counters.activeMsgs[header.board - 1];
        ++counters.totalActive;
      }
      if (header.msgNum < counters.lowMsg) counters.lowMsg = header.msgNum;
      if (header.msgNum > counters.highMsg) counters.highMsg = header.msgNum;
      indexOutput.writeRecord(indexEntryFor(header));
      toIndexOutput.writeRecord(toIndexEntryFor(header));
      if (eachHeader) eachHeader(header);
      ++count;
    }
    indexOutput.flush();
    toIndexOutput.flush();
  }
  if (!info.writeAll(counters.encode())) fatalError(ErrorCode::writeFailed, infoFileName);
  for (auto [file, name] : {std::pair{&info, infoFileName}, {&index, indexFileName}, {&toIndex, toIndexFileName}}) {
    if (!file->close()) fatalError(ErrorCode::writeFailed, name);
  }
  return count;
}

}  // namespace orv

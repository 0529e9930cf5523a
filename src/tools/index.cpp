// INDEX: rebuilds MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from the headers alone.
#include <string>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "msgbase/message_base.h"
#include "msgbase/pack_swap.h"
#include "msgbase/record_stream.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/dispatcher.h"

namespace orv {
namespace {

File openOrFail(const char* name, File::Mode mode) {
  File file = File::open(messageBaseFile(name), mode);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, name);
  return file;
}

void closeOrFail(File& file, const char* name) {
  if (!file.close()) fatalError(ErrorCode::writeFailed, name);
}

const char* plural(unsigned count) { return count == 1 ? "" : "s"; }

ToIndexEntry toIndexFor(const MessageHeader& header) {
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

}  // namespace

int runIndex(const CommandContext& context) {
  if (context.userCommand && !context.switches.empty()) {
    printNoParameters("INDEX");
    throw ProgramExit{0};
  }
  const char* prefix = context.userCommand ? "" : "Index: ";
  // A PACK that was stopped while it swapped its new base in is finished first.
  PackRecovery recovery = finishInterruptedPack();
  openLog("ORVTOOLS; INDEX");
  reportPackRecovery(recovery);
  if (!messageBaseHasHeaders()) {
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }

  File headers = openOrFail(headerFileName, File::Mode::ReadWrite);
  File text = openOrFail(textFileName, File::Mode::ReadWrite);  // must exist; not read
  File info = openOrFail(infoFileName, File::Mode::Create);
  File index = openOrFail(indexFileName, File::Mode::Create);
  File toIndex = openOrFail(toIndexFileName, File::Mode::Create);

  consoleOut(strprintf("\n  %sRecreating message index files ... ", prefix));
  logMessage(logOnly, "Recreating message index files ...");

  MessageBaseInfo counters;
  counters.lowMsg = 1;
  unsigned count = 0;
  {
    BufferedInput headerInput(headers, headerFileName);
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
      indexOutput.writeRecord(MessageIndexEntry{
          header.isDeleted() ? MessageIndexEntry::deletedNumber : static_cast<std::int16_t>(header.msgNum),
          header.board});
      toIndexOutput.writeRecord(toIndexFor(header));
      consoleProgress(strprintf("[%5u]\b\b\b\b\b\b\b", header.msgNum));
      ++count;
    }
    indexOutput.flush();
    toIndexOutput.flush();
  }
  auto infoBytes = counters.encode();
  if (!info.writeAll(infoBytes)) fatalError(ErrorCode::writeFailed, infoFileName);

  consoleOut(strprintf("\n\n  %s%u message%s indexed\n\n", prefix, count, plural(count)));
  logMessage(logOnly, "%u message%s indexed", count, plural(count));
  closeLog();
  closeOrFail(info, infoFileName);
  closeOrFail(index, indexFileName);
  closeOrFail(toIndex, toIndexFileName);
  headers.close();
  text.close();
  return 0;
}

}  // namespace orv

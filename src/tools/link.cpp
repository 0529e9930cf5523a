// LINK: fills prevReply and nextReply of every header from the subjects (the chains are
// those of tools/reply_chains.h) and with /C stores the subjects without reply prefixes.
// The headers are rewritten in place under the base lock; a run that is stopped leaves the
// headers before that point linked and the rest as they were.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/message_base.h"
#include "msgbase/record_stream.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/reply_chains.h"
#include "tools/switches.h"

namespace orv {
namespace {

[[noreturn]] void printLinkHelp(const std::string& cause) {
  consoleOut("\nThe LINK command takes the following parameters: \n\n    LINK /C /?\n\n");
  consoleOut(
      "where:\n\n"
      "       /C                  remove junk from subject lines\n"
      "       /?                  this help\n\n");
  endAfterUsage(cause);
}

// True when /C asks for the subjects to be cleaned.
bool parseLinkSwitches(const std::vector<std::string>& arguments) {
  bool cleanSubjects = false;
  for (const std::string& argument : arguments) {
    if (parseSwitch("C?", upperCased(argument)) == 'C') cleanSubjects = true;
    else printLinkHelp(argument);
  }
  return cleanSubjects;
}

const char* plural(unsigned count) { return count == 1 ? "" : "s"; }

// The counter of the header a pass is at; decided once per run, not formatted per header for
// output that is not a terminal.
class PositionCounter {
 public:
  void show(std::size_t position) const {
    if (shown_) consoleProgress(progressCounter(static_cast<unsigned>(position)));
  }

 private:
  bool shown_ = consoleShowsProgress();
};

void reportAborted() { logMessage(logNormal, "%s", abortedByUserText); }

// The board, number and subject key of every header, in file order; false when the break
// flag stopped the scan.
bool scanHeaders(File& headers, std::vector<ChainEntry>& entries) {
  entries.reserve(headers.size().value_or(0) / MessageHeader::size);
  BufferedInput input(headers, headerFileName);
  const PositionCounter counter;
  MessageHeader header;
  for (;;) {
    if (breakFlag()) {
      reportAborted();
      return false;
    }
    if (!input.readRecord(header)) return true;
    entries.push_back({header.msgNum, header.board, subjectKey(std::string_view(header.subject.chars.data(), header.subject.textLength()))});
    counter.show(entries.size());
  }
}

// Gives every scanned header its links (a deleted one none) and, when asked, its cleaned
// subject. The headers are read and written back a block of records at a time; a block
// in which nothing changed is not written. Returns the number of headers done.
unsigned updateHeaders(File& headers, const std::vector<ChainEntry>& entries, bool cleanSubjects) {
  std::vector<ReplyLinks> links = replyLinks(entries);
  const std::size_t recordsPerBlock = streamBufferSize / MessageHeader::size;
  std::vector<std::uint8_t> block(recordsPerBlock * MessageHeader::size);
  unsigned count = 0;
  const PositionCounter counter;
  for (std::size_t first = 0; first < entries.size(); first += recordsPerBlock) {
    std::size_t wanted = std::min(recordsPerBlock, entries.size() - first);
    std::uint64_t offset = std::uint64_t{first} * MessageHeader::size;
    long got = headers.seek(offset) ? headers.read(block.data(), wanted * MessageHeader::size) : -1;
    if (got < 0) fatalError(ErrorCode::readFailed, headerFileName);
    std::size_t records = static_cast<std::size_t>(got) / MessageHeader::size;
    std::size_t done = 0;
    bool changed = false, aborted = false;
    for (; done < records; ++done) {
      if (breakFlag()) {
        reportAborted();
        aborted = true;
        break;
      }
      ++count;
      std::uint8_t* record = block.data() + done * MessageHeader::size;
      MessageHeader header = MessageHeader::decode(std::span<const std::uint8_t>(record, MessageHeader::size));
      const std::size_t t = first + done;
      if (header.isDeleted()) {
        header.prevReply = header.nextReply = 0;
      } else {
        header.prevReply = links[t].prevReply;
        header.nextReply = links[t].nextReply;
        if (cleanSubjects) header.subject.setText(cleanedSubject(header.subject.text()));
      }
      MessageHeader::Bytes bytes = header.encode();
      if (std::memcmp(record, bytes.data(), bytes.size()) != 0) {
        std::memcpy(record, bytes.data(), bytes.size());
        changed = true;
      }
      counter.show(t + 1);
    }
    if (changed && (!headers.seek(offset) || !headers.writeAll(block.data(), done * MessageHeader::size))) {
      fatalError(ErrorCode::writeFailed, headerFileName);
    }
    if (aborted || records < wanted) break;
  }
  return count;
}

}  // namespace

int runLink(const CommandContext& context) {
  bool cleanSubjects = parseLinkSwitches(context.switches);
  const char* passPrefix = context.userCommand ? "" : "Link:  ";
  const char* resultPrefix = context.userCommand ? "" : "Link: ";
  BaseLock lock;
  BaseRecovery recovery = recoverBase(lock);
  openLog("ORVTOOLS; LINK");
  reportBaseRecovery(recovery);
  if (!messageBaseHasHeaders()) {
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }

  File headers = File::open(messageBaseFile(headerFileName), File::Mode::ReadWrite);
  if (!headers.isOpen()) fatalError(ErrorCode::openFailed, headerFileName);

  consoleOut(strprintf("  %sScanning message headers ... ", passPrefix));
  logMessage(logOnly, "Scanning message headers ...");
  std::vector<ChainEntry> entries;
  unsigned count = 0;
  if (scanHeaders(headers, entries)) {
    consoleOut(strprintf("\n  %sUpdating message headers ... ", passPrefix));
    logMessage(logOnly, "Updating message headers ...");
    count = updateHeaders(headers, entries, cleanSubjects);
  }

  consoleOut(strprintf("\n\n  %s%u message%s linked\n\n", resultPrefix, count, plural(count)));
  logMessage(logOnly, "%u message%s linked", count, plural(count));
  if (!headers.close()) fatalError(ErrorCode::writeFailed, headerFileName);
  lock.release();
  closeLog();
  return 0;
}

}  // namespace orv

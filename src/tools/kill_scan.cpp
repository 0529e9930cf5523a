/*
 * Decides header by header which live messages KILL marks deleted, and writes those marks into the
 * base in one of two ways. KillDecider wraps KillSelection::kills and keeps two per-board counts:
 * live messages, read once from the headers when a count limit applies, and survivors, which
 * become the new MSGINFO.BBS counters. killMessages hands the selection to killByCopy, which
 * rewrites every file through a BaseSwap, or to killInPlace, which overwrites only the killed
 * records. Both feed the headers to decide in file order, so a count limit kills the earliest
 * headers of a board first.
 */
#include "tools/kill_scan.h"

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "msgbase/message_base.h"
#include "msgbase/record_stream.h"
#include "platform/console.h"
#include "tools/record_patcher.h"

namespace orv {
namespace {

using BoardCounts = std::array<std::uint32_t, 256>;

// Ends the run through fatalError when the file cannot be opened, so a caller only ever gets an
// open File.
File openOrFail(const char* name, File::Mode mode) {
  File file = File::open(messageBaseFile(name), mode);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, name);
  return file;
}

// The live messages of each board as the headers have them: the counters of MSGINFO.BBS may
// be behind (another program appended without them, or INDEX has not run since a MOVE).
BoardCounts countLiveMessages() {
  // Indexed by the one-byte board of a header, so the 256 zeroed entries cover every board value.
  BoardCounts live{};
  File file = openOrFail(headerFileName, File::Mode::Read);
  BufferedInput headers(file, headerFileName);
  MessageHeader header;
  while (headers.readRecord(header)) {
    // Deleted headers are not counted, so each entry is the number that a count limit is compared
    // against.
    if (!header.isDeleted()) ++live[header.board];
  }
  return live;
}

// Decides for one header after another and keeps the counts up to date.
class KillDecider {
 public:
  explicit KillDecider(const KillSelection& selection) : selection_(selection) {
    // Without a count limit the extra pass over the headers is skipped and live_ stays zero, a
    // value kills does not use then.
    if (selection.countsLiveMessages()) live_ = countLiveMessages();
  }

  // Marks the header deleted when it goes; true then.
  bool decide(MessageHeader& header, bool stopped) {
    // An already deleted header is neither killed again nor added to survivors_, so it drops out
    // of the new counters.
    if (header.isDeleted()) return false;
    // Once stopped, every remaining live header is kept and counted as a survivor.
    bool kill = !stopped && selection_.kills(header, live_[header.board]);
    if (kill) {
      header.msgAttr |= messageAttr::deleted;
      // The next header of the same board is judged against the reduced count: with 10 live and
      // /N3, the first 7 go and the last 3 stay.
      --live_[header.board];
      ++killed_;
      if (showProgress_) consoleProgress(progressCounter(killed_));
    } else {
      ++survivors_[header.board];
    }
    return kill;
  }

  unsigned killed() const { return killed_; }

  // The counters of MSGINFO.BBS with the live messages the run leaves; the message numbers
  // stay as they were.
  MessageBaseInfo counters(MessageBaseInfo info) const {
    // Boards 1 to maxBoards map to activeMsgs[board - 1]; for example, 5 survivors in board 1 give
    // activeMsgs[0] = 5, while board 0 adds nothing.
    info.totalActive = 0;
    for (std::size_t board = 1; board <= maxBoards; ++board) {
      info.activeMsgs[board - 1] = static_cast<std::uint16_t>(survivors_[board]);
      info.totalActive = static_cast<std::uint16_t>(info.totalActive + survivors_[board]);
    }
    return info;
  }

 private:
  // Held by reference, so the selection must outlive the decider.
  const KillSelection& selection_;
  BoardCounts live_{};
  BoardCounts survivors_{};
  unsigned killed_ = 0;
  // Read once when the decider is built, not per killed message.
  bool showProgress_ = consoleShowsProgress();
};

// A failed close is reported as a write failure of that file.
void closeOrFail(File& file, const char* name) {
  if (!file.close()) fatalError(ErrorCode::writeFailed, name);
}

KillTotals killByCopy(const KillSelection& selection, BaseLock& lock) {
  // The work files are created through the swap with the sizes of the files they replace.
  BaseSwap swap(lock, "KILL");
  KillDecider decider(selection);
  MessageBase base = openMessageBase();
  File headersOut = swap.createWorkFile(headerFileName, base.headers.size().value_or(0));
  File indexOut = swap.createWorkFile(indexFileName, base.index.size().value_or(0));
  File toIndexOut = swap.createWorkFile(toIndexFileName, base.toIndex.size().value_or(0));
  File infoOut = swap.createWorkFile(infoFileName, MessageBaseInfo::size);

  KillTotals totals;
  {
    // The streams and patchers live in this block so they are finished before the work files are
    // closed.
    BufferedInput headersIn(base.headers, headerFileName);
    BufferedOutput headers(headersOut, headerFileName);
    RecordPatcher index(base.index, indexOut, MessageIndexEntry::size, indexFileName);
    RecordPatcher toIndex(base.toIndex, toIndexOut, ToIndexEntry::size, toIndexFileName);
    MessageHeader header;
    while (headersIn.readRecord(header)) {
      // The break flag is only polled until the first break; from then on aborted stays true.
      if (!totals.aborted && breakRequested()) {
        logMessage(logNormal, "Aborted by user!");
        totals.aborted = true;
      }
      // After a break the rest of the headers is copied as it stands.
      if (decider.decide(header, totals.aborted)) {
        // One index entry per header in the same order: a killed header gets entries rebuilt from
        // its new attributes, and every other header keeps its old ones.
        index.replace(indexEntryFor(header).encode());
        toIndex.replace(toIndexEntryFor(header).encode());
      } else {
        index.keep();
        toIndex.keep();
      }
      // Every header is written, killed or not, so record positions match the old file and the
      // index records stay aligned.
      headers.writeRecord(header);
    }
    headers.flush();
    index.finish();
    toIndex.finish();
  }
  // The counters start from the old MSGINFO.BBS record, with only the active counts replaced.
  if (!infoOut.writeAll(decider.counters(base.baseInfo).encode())) fatalError(ErrorCode::writeFailed, infoFileName);
  for (auto [file, name] : {std::pair{&headersOut, headerFileName}, {&indexOut, indexFileName},
                            {&toIndexOut, toIndexFileName}, {&infoOut, infoFileName}}) {
    closeOrFail(*file, name);
  }
  // Reached only when all four work files closed without error.
  swap.commit();
  totals.killed = decider.killed();
  return totals;
}

// A failed seek or write ends the run.
void writeAt(File& file, std::uint64_t offset, std::span<const std::uint8_t> bytes, const char* name) {
  if (!file.seek(offset) || !file.writeAll(bytes)) fatalError(ErrorCode::writeFailed, name);
}

// Writes only the records of killed messages, each where it stands; an interruption leaves
// whole headers, some of them killed (INDEX puts the counters right).
KillTotals killInPlace(const KillSelection& selection) {
  KillDecider decider(selection);
  MessageBase base = openMessageBase();
  // Reading goes through its own handle, so the seeks of writeAt on base.headers do not move the
  // read position.
  File reader = openOrFail(headerFileName, File::Mode::Read);
  {
    BufferedInput headersIn(reader, headerFileName);
    MessageHeader header;
    // record counts headers from 0; the third header is record 2, at offset 2 *
    // MessageHeader::size.
    for (std::uint64_t record = 0; headersIn.readRecord(header); ++record) {
      // Stopping halfway would leave nothing worse, but the sysop was told not to interrupt.
      if (breakRequested()) clearBreak();
      // Only killed headers cause writes; kept ones are left untouched on disk.
      if (!decider.decide(header, false)) continue;
      writeAt(base.headers, record * MessageHeader::size, header.encode(), headerFileName);
      writeAt(base.index, record * MessageIndexEntry::size, indexEntryFor(header).encode(), indexFileName);
      writeAt(base.toIndex, record * ToIndexEntry::size, toIndexEntryFor(header).encode(), toIndexFileName);
    }
  }
  writeAt(base.info, 0, decider.counters(base.baseInfo).encode(), infoFileName);
  // Truncating to one record drops anything that stood past it in the old file.
  if (!base.info.truncate(MessageBaseInfo::size)) fatalError(ErrorCode::writeFailed, infoFileName);
  // The text file is closed too, although this mode never writes it.
  for (auto [file, name] : {std::pair{&base.info, infoFileName}, {&base.index, indexFileName},
                            {&base.headers, headerFileName}, {&base.toIndex, toIndexFileName},
                            {&base.text, textFileName}}) {
    closeOrFail(*file, name);
  }
  // aborted is always false here, since breaks are cleared rather than honoured.
  return {decider.killed(), false};
}

}  // namespace

// Without /U, only /N needs live counts; with /U, any board whose area sets a message limit does.
bool KillSelection::countsLiveMessages() const {
  if (!useAreaSettings) return keepCount != 0;
  for (const BoardLimits& limits : boardLimits) {
    if (limits.hasArea && limits.keepMessages != 0) return true;
  }
  return false;
}

// With /U, a board without an area never loses messages, and either limit alone kills: with limits
// of 100 messages and 30 days, a 40-day-old message goes even if the board holds only 50.
// Otherwise the board filter applies first, /N takes precedence over /D, and with neither every
// live message in the chosen boards goes.
bool KillSelection::kills(const MessageHeader& header, std::uint32_t liveInBoard) const {
  if (useAreaSettings) {
    const BoardLimits& limits = boardLimits[header.board];
    if (!limits.hasArea) return false;
    return (limits.keepMessages != 0 && liveInBoard > limits.keepMessages) ||
           (limits.keepDays != 0 && messageAgeDays(header) > limits.keepDays);
  }
  if (board != 0 && header.board != board) return false;
  if (keepCount != 0) return liveInBoard > keepCount;
  if (keepDays != 0) return messageAgeDays(header) > keepDays;
  return true;
}

KillTotals killMessages(const KillSelection& selection, bool overwrite, BaseLock& lock) {
  // Overwrite mode does not use the lock, since no swap is made.
  return overwrite ? killInPlace(selection) : killByCopy(selection, lock);
}

}  // namespace orv

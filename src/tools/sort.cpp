// SORT: puts the headers in the order of their posting date and time and numbers them to
// match (the order of tools/sort_order.h); the text blocks stay where they are. A full sort
// numbers the whole base from 1 and carries the users' pointers over; the quick sort (/Q)
// sorts only the messages above the highest last-read pointer. The new header file, and the
// users' files, are built beside the old ones and put in place by the base's one
// replacement step, all under the base lock: a run stopped at any point leaves the whole
// old base or the whole new one.
#include <algorithm>
#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/text.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "msgbase/message_base.h"
#include "msgbase/record_stream.h"
#include "platform/console.h"
#include "platform/files.h"
#include "tools/command.h"
#include "tools/pack_compaction.h"
#include "tools/sort_order.h"
#include "tools/sorted_headers.h"
#include "tools/switches.h"

namespace orv {
namespace {

[[noreturn]] void printSortHelp(const std::string& cause) {
  consoleOut("\nThe SORT command takes the following parameters: \n\n    SORT /Q /?\n\nwhere:\n\n");
  consoleOut(
      "       /Q                  Quick mode - sort from Lastread only\n"
      "       /?                  this help\n\n\n");
  endAfterUsage(cause);
}

// True when /Q asks for the quick sort.
bool parseSortSwitches(const std::vector<std::string>& arguments) {
  bool quick = false;
  for (const std::string& argument : arguments) {
    if (parseSwitch("Q?", upperCased(argument)) == 'Q') quick = true;
    else printSortHelp(argument);
  }
  return quick;
}

const char* plural(unsigned count) { return count == 1 ? "" : "s"; }

void showStep(const char* step) {
  consoleOut(strprintf("\n  %s", step));
  logMessage(logOnly, "%s", step);
}

// The first number the quick sort gives: one above the highest last-read pointer, or 1
// (a full sort) when LASTREAD.BBS says too little.
std::uint32_t quickSortFirstNumber() {
  std::string path = messageBaseFile(lastReadFileName);
  if (!isRegularFile(path)) return 1;
  showStep("Scanning LASTREAD.BBS ...");
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, lastReadFileName);
  std::uint32_t highest = 1;
  BufferedInput input(file, lastReadFileName);
  LastReadRecord record;
  while (input.readRecord(record)) {
    for (std::uint16_t pointer : record.lastRead) highest = std::max<std::uint32_t>(highest, pointer);
  }
  return highest + 1 < 4 ? 1 : highest + 1;
}

// The headers a sort takes, in file order.
struct HeaderScan {
  std::vector<SortEntry> entries;
  std::uint64_t firstTaken = 0;  // record of the first header taken
  // Quick sort: the headers taken fill the records from (first number - 1) to the end, with
  // no older message among them, so that sorting them among themselves moves no other.
  bool quickSortFits = true;
};

HeaderScan scanHeaders(File& headers, bool quick, std::uint32_t firstNumber) {
  consoleOut("\n  Scanning message headers ... ");
  logMessage(logOnly, "Scanning message headers ...");
  HeaderScan scan;
  scan.entries.reserve(headers.size().value_or(0) / MessageHeader::size);
  if (!headers.seek(0)) fatalError(ErrorCode::readFailed, headerFileName);
  BufferedInput input(headers, headerFileName);
  PostingClock clock;
  const bool showProgress = consoleShowsProgress();
  MessageHeader header;
  for (std::uint64_t record = 0; input.readRecord(header); ++record) {
    if (quick && header.msgNum < firstNumber) {
      if (!scan.entries.empty()) scan.quickSortFits = false;
      continue;
    }
    if (scan.entries.empty()) scan.firstTaken = record;
    scan.entries.push_back({header.msgNum, clock.postedAt(header.postDate.text(), header.postTime.text())});
    if (showProgress) consoleProgress(progressCounter(static_cast<unsigned>(scan.entries.size())));
  }
  if (!scan.entries.empty() && scan.firstTaken + 1 != firstNumber) scan.quickSortFits = false;
  return scan;
}

// The users' pointers go to work files of the journal, whose commit writes their pointer fields.
void updateUserPointers(const RenumberingMap& map, BaseSwap& swap) {
  for (const char* name : {usersFileName, lastReadFileName}) {
    std::string live = messageBaseFile(name);
    if (!isRegularFile(live)) continue;
    showStep(name == usersFileName ? "Updating USERS.BBS ..." : "Updating LASTREAD.BBS ...");
    swap.createWorkFile(name);
    if (name == usersFileName) remapUsers(live, swap.workPath(name), map);
    else remapLastRead(live, swap.workPath(name), map);
  }
}

}  // namespace

int runSort(const CommandContext& context) {
  bool quick = parseSortSwitches(context.switches);
  BaseLock lock;
  BaseRecovery recovery = recoverBase(lock);
  openLog("ORVTOOLS; SORT");
  reportBaseRecovery(recovery);
  if (!messageBaseHasHeaders()) {
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }

  BaseSwap swap(lock, "SORT");
  MessageBase base = openMessageBase();
  // Beside the new header file, a full sort writes the users' files anew.
  std::uint64_t usersBytes = fileSize(messageBaseFile(usersFileName)).value_or(0) +
                             fileSize(messageBaseFile(lastReadFileName)).value_or(0);
  if (!enoughSpaceForCopy(base, usersBytes)) fatalError(ErrorCode::diskSpace, "");

  std::uint32_t firstNumber = quick ? quickSortFirstNumber() : 1;
  quick = firstNumber > 1;
  HeaderScan scan = scanHeaders(base.headers, quick, firstNumber);
  if (quick && !scan.entries.empty() && !scan.quickSortFits) {
    consoleOut("\n");
    logMessage(logNormal, "New messages lie among older ones: sorting the whole base");
    quick = false;
    firstNumber = 1;
    scan = scanHeaders(base.headers, false, firstNumber);
  }
  // 65535 is no message number: the numbers given must end at 65534.
  if (!scan.entries.empty() && firstNumber + scan.entries.size() - 1 > lastUsableMsgNumber) {
    fatalError("Too many messages to sort ->",
               strprintf("%zu messages from number %u, the highest number is %u: run PACK first", scan.entries.size(),
                         static_cast<unsigned>(firstNumber), static_cast<unsigned>(lastUsableMsgNumber)),
               static_cast<int>(ErrorCode::unknown));
  }
  if (quick && scan.entries.size() <= 1) {
    consoleOut("\n\n");
    logMessage(logNormal, "Nothing to sort.");
    closeLog();
    return 0;
  }

  consoleOut("\n  Sorting ...");
  SortedHeaderLayout layout;
  layout.firstSorted = scan.firstTaken;
  layout.positions = sortedPositions(scan.entries);
  layout.firstNumber = firstNumber;
  showStep("Creating backup files ...");
  consoleOut("\n  Updating message headers ... ");
  logMessage(logOnly, "Updating message headers ...");
  {
    File target = swap.createWorkFile(headerFileName, base.headers.size().value_or(0));
    writeSortedHeaders(base.headers, layout, target);
    if (!target.close()) fatalError(ErrorCode::writeFailed, fileNameOf(target.path()));
  }
  // Index files that match the new headers, and no lists of new mail that name records of
  // the old ones, go in with them; the users' pointers are read last, as close to the commit
  // as can be, since the board software writes them without the lock.
  buildIndexFiles(swap.workPath(headerFileName), swap);
  if (!quick) updateUserPointers(sortedNumbers(scan.entries, layout.positions), swap);
  swap.removeWhenDone(echomailListFileName);
  swap.removeWhenDone(netmailListFileName);
  consoleOut("\n  Deleting backup files ...");
  swap.commit();
  lock.release();
  consoleOut("\n");

  unsigned count = static_cast<unsigned>(scan.entries.size());
  logMessage(logNormal, "%u message%s sorted", count, plural(count));
  closeLog();
  return 1;
}

}  // namespace orv

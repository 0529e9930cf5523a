// RECOVER: brings back deleted messages that PACK has not removed yet, asking for each or all
// of them at once (/U). A recovered message gets a new, highest number so that it shows up as
// new. Each one is written under the base lock, with its number taken from MSGINFO.BBS as it
// is at that moment and the counters raised there, so that messages other programs append
// meanwhile keep their numbers and counts; the lock is never held while a question waits.
#include "config/area_table.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "msgbase/message_base.h"
#include "msgbase/record_stream.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/switches.h"

namespace orv {
namespace {

struct RecoverOptions {
  std::string areaName;
  std::uint16_t board = 0;  // 0: every board
  bool automatic = false;
};

[[noreturn]] void printRecoverHelp(const std::string& cause) {
  consoleOut(
      "\nThe RECOVER command takes the following parameters: \n\n    RECOVER /A<area> /B<board> /U /?\n\nwhere:\n\n");
  consoleOut(
      "       /A<area>            name of area to recover\n"
      "       /B<board>           board number to recover\n"
      "       /U                  automatic mode - will not prompt\n"
      "       /?                  this help\n\n");
  consoleOut("Only specify ONE of /A<area> or /B<board>\n\n");
  endAfterUsage(cause);
}

RecoverOptions parseRecoverSwitches(const std::vector<std::string>& arguments) {
  RecoverOptions options;
  for (const std::string& argument : arguments) {
    std::string value;
    switch (parseSwitch("BAU?", upperCased(argument), &value)) {
      case 'A': options.areaName = value; break;
      case 'B': options.board = decimalSwitchValue(value); break;
      case 'U': options.automatic = true; break;
      default: printRecoverHelp(argument);
    }
  }
  return options;
}

enum class Answer { yes, no, abort };

Answer ask(const MessageHeader& header, AreaTable& areas) {
  AreaRecord area;
  std::string areaName = areas.findAreaByBoard(header.board, area) ? fieldText(area.areaName) : "(Unknown)";
  consoleOut(strprintf("  Area: %20s [%3u]\n    Msg #   : %u\n    From    : %s\n    Subject : %s\n", areaName.c_str(),
                       header.board, header.msgNum, header.whoFrom.text().c_str(), header.subject.text().c_str()));
  consoleOut("  ... recover this message (Yes/No/Abort) ? ");
  int key = readKey();
  // The end of the input (a script that ran out of answers) stops, as Abort does.
  if (key == 'A' || key == 'a' || key < 0) {
    consoleOut("Abort\n\n");
    return Answer::abort;
  }
  if (key == 'Y' || key == 'y') {
    consoleOut("Yes\n\n");
    return Answer::yes;
  }
  consoleOut("No\n\n");
  return Answer::no;
}

enum class Recovery { done, notDeleted, numbersUsedUp };

void readAt(File& file, std::uint64_t offset, std::span<std::uint8_t> bytes, const char* name) {
  if (!file.seek(offset) || !file.readExact(bytes)) fatalError(ErrorCode::readFailed, name);
}

void writeAt(File& file, std::uint64_t offset, std::span<const std::uint8_t> bytes, const char* name) {
  if (!file.seek(offset) || !file.writeAll(bytes)) fatalError(ErrorCode::writeFailed, name);
}

// Undeletes header `record` under the base lock: the header as it is now, the next number
// from the counters as they are now, and every record of the message written before the lock
// goes.
Recovery recoverMessage(MessageBase& base, std::uint64_t record) {
  lockMessageBaseOrFail(base);
  struct Unlock {
    MessageBase& base;
    ~Unlock() { unlockMessageBase(base); }
  } unlock{base};

  MessageHeader::Bytes headerBytes;
  readAt(base.headers, record * MessageHeader::size, headerBytes, headerFileName);
  MessageHeader header = MessageHeader::decode(headerBytes);
  if (!header.isDeleted()) return Recovery::notDeleted;
  MessageBaseInfo::Bytes infoBytes{};
  if (!base.info.seek(0) || base.info.read(infoBytes.data(), infoBytes.size()) < 0) {
    fatalError(ErrorCode::readFailed, infoFileName);
  }
  MessageBaseInfo info = MessageBaseInfo::decode(infoBytes);
  if (info.highMsg >= lastUsableMsgNumber) return Recovery::numbersUsedUp;

  info.highMsg = static_cast<std::uint16_t>(info.highMsg + 1);
  if (header.board >= 1 && header.board <= maxBoards) {
    ++info.activeMsgs[header.board - 1];
    ++info.totalActive;
  }
  header.msgAttr &= static_cast<std::uint8_t>(~messageAttr::deleted);
  header.msgNum = info.highMsg;
  writeAt(base.headers, record * MessageHeader::size, header.encode(), headerFileName);
  writeAt(base.index, record * MessageIndexEntry::size,
          indexEntryFor(header).encode(), indexFileName);
  writeAt(base.toIndex, record * ToIndexEntry::size, toIndexEntryFor(header).encode(), toIndexFileName);
  writeAt(base.info, 0, info.encode(), infoFileName);
  return Recovery::done;
}

}  // namespace

int runRecover(const CommandContext& context) {
  RecoverOptions options = parseRecoverSwitches(context.switches);
  BaseRecovery recovery;
  {
    BaseLock lock;
    recovery = recoverBase(lock);
  }
  openLog("ORVTOOLS; RECOVER");
  reportBaseRecovery(recovery);
  if (!messageBaseHasHeaders()) {
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }
  AreaTable areas;
  failOnAreaLoadResult(areas.loadAreaTable());
  AreaRecord area;
  if (!options.areaName.empty()) {
    if (!areas.findAreaByName(options.areaName, area) || area.board == 0) {
      consoleOut(strprintf("  Area specified (%s) not found\n\n", options.areaName.c_str()));
      throw ProgramExit{243};
    }
    options.board = area.board;
  }

  MessageBase base = openMessageBase();
  File reader = File::open(messageBaseFile(headerFileName), File::Mode::Read);
  if (!reader.isOpen()) fatalError(ErrorCode::openFailed, headerFileName);
  BufferedInput headers(reader, headerFileName);
  consoleOut("  Searching for messages ... \n\n");

  unsigned recovered = 0;
  MessageHeader header;
  for (std::uint64_t record = 0;; ++record) {
    if (breakRequested()) {
      logMessage(logNormal, "Aborted by user!");
      break;
    }
    if (!headers.readRecord(header)) break;
    if (!header.isDeleted() || (options.board != 0 && header.board != options.board)) continue;
    if (!options.automatic) {
      Answer answer = ask(header, areas);
      if (answer == Answer::abort) break;
      if (answer == Answer::no) continue;
    }
    Recovery result = recoverMessage(base, record);
    if (result == Recovery::numbersUsedUp) {
      logMessage(logNormal, "Message numbers are used up: run PACK");
      break;
    }
    if (result == Recovery::notDeleted) continue;  // undeleted by someone else meanwhile
    ++recovered;
    if (options.automatic) consoleProgress(strprintf("[%5u]\b\b\b\b\b\b\b", recovered));
  }
  if (options.automatic) consoleOut("\n\n");
  logMessage(logNormal, "%u messages recovered", recovered);
  // New numbers at old places: readers that walk a board in ascending order stop early.
  if (recovered != 0) logMessage(logNormal, "Recovered messages have new numbers at their old places: run SORT now");
  closeLog();
  return 0;
}

}  // namespace orv

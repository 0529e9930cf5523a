// MOVE: gives every header of one board, deleted ones included, another board, under the base
// lock; numbers, texts and order stay. The new headers and index files go in through the
// journal together, so a cut-off run leaves the board wholly moved or not at all; the INDEX the
// dispatcher runs afterwards finds them matching.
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

// Zero board numbers mean "not given"; a non-empty area name replaces the board of its side in
// settleBoards.
struct MoveOptions {
  std::uint16_t sourceBoard = 0;
  std::uint16_t destinationBoard = 0;
  std::string sourceArea;
  std::string destinationArea;
};

[[noreturn]] void printMoveHelp(const std::string& cause) {
  consoleOut(
      "\nThe MOVE command takes the following parameters: \n\n    MOVE /S<src brd> /D<dst brd> /?\n\n=or=\n\n"
      "    MOVE /R<src area> /T<dst area> /?\n\nwhere:\n\n");
  consoleOut(
      "       /S<src brd>         number of board from which to move\n"
      "       /D<dst brd>         number of board to which to move\n"
      "       /R<src area>        name of area from which to move\n"
      "       /T<dst area>        name of area to which to move\n"
      "       /?                  this help\n\n");
  endAfterUsage(cause);
}

// Prints the reason and ends the run with exit code 243.
[[noreturn]] void refuse(const std::string& message) {
  consoleOut("  " + message + "\n\n");
  throw ProgramExit{243};
}

MoveOptions parseMoveSwitches(const std::vector<std::string>& arguments) {
  // With no arguments only the help is shown.
  if (arguments.empty()) printMoveHelp("");
  MoveOptions options;
  for (const std::string& argument : arguments) {
    std::string value;
    switch (parseSwitch("SDRT?", upperCased(argument), &value)) {
      case 'S': options.sourceBoard = decimalSwitchValue(value); break;
      case 'D': options.destinationBoard = decimalSwitchValue(value); break;
      case 'R': options.sourceArea = value; break;
      case 'T': options.destinationArea = value; break;
      default: printMoveHelp(argument);
    }
  }
  // Each side needs a board or an area, so forms may be mixed, for example /S5 with /T<area>.
  if (options.sourceBoard == 0 && options.sourceArea.empty()) refuse("Source board/message area not specified");
  if (options.destinationBoard == 0 && options.destinationArea.empty()) {
    refuse("Destination board/message area not specified");
  }
  return options;
}

void settleBoards(MoveOptions& options, AreaTable& areas) {
  AreaRecord area;
  if (!options.sourceArea.empty()) {
    // A passthrough area gives board 0, which no header carries: nothing moves.
    if (!areas.findAreaByName(options.sourceArea, area)) refuse(strprintf("Area specified (%s) not found", options.sourceArea.c_str()));
    options.sourceBoard = area.board;
  }
  if (!options.destinationArea.empty()) {
    // Unlike the source, the destination must be an area that has a board of its own.
    if (!areas.findAreaByName(options.destinationArea, area) || area.board == 0) {
      refuse(strprintf("Area specified (%s) not found", options.destinationArea.c_str()));
    }
    options.destinationBoard = area.board;
  }
  // Compared after names are resolved, so /S5 with /T naming an area on board 5 is refused.
  if (options.sourceBoard == options.destinationBoard) {
    refuse(strprintf("Source (%u) and Destination (%u) boards are the same!", options.sourceBoard,
                     options.destinationBoard));
  }
  // A header holds the board in one byte, and the base counts boards 1 to 200 only.
  if (options.destinationBoard > maxBoards) {
    refuse(strprintf("Destination board %u is not a board of the message base (1 to %zu)", options.destinationBoard,
                     maxBoards));
  }
}

}  // namespace

int runMove(const CommandContext& context) {
  MoveOptions options = parseMoveSwitches(context.switches);
  AreaTable areas;
  // Areas are loaded and checked before the lock is taken, so a refusal never holds the lock.
  failOnAreaLoadResult(areas.loadAreaTable());
  settleBoards(options, areas);

  BaseLock lock;
  // The base is recovered under the lock before its files are opened.
  BaseRecovery recovery = recoverBase(lock);
  MessageBase base = openMessageBase();
  openLog("ORVTOOLS; MOVE");
  reportBaseRecovery(recovery);
  consoleOut(strprintf("  Moving board %u to board %u ... ", options.sourceBoard, options.destinationBoard));
  logMessage(logOnly, "Moving board %u to board %u  ", options.sourceBoard, options.destinationBoard);

  unsigned moved = 0;
  File reader = File::open(messageBaseFile(headerFileName), File::Mode::Read);
  if (!reader.isOpen()) fatalError(ErrorCode::openFailed, headerFileName);
  BaseSwap swap(lock, "MOVE");
  {
    // The new header file is created in the swap with the size of the old one.
    File target = swap.createWorkFile(headerFileName, reader.size().value_or(0));
    BufferedInput headers(reader, headerFileName);
    BufferedOutput output(target, headerFileName);
    MessageHeader header;
    bool aborted = false;
    while (headers.readRecord(header)) {
      // Polled only until the first break; the flag then stays set.
      if (!aborted && breakRequested()) {
        logMessage(logNormal, "Aborted by user!");
        aborted = true;  // the headers not yet read are copied as they are
      }
      // Deleted headers of the source board move as well, since only the board is compared.
      if (!aborted && header.board == options.sourceBoard) {
        // "[%5u]" prints 7 characters and the 7 backspaces return the cursor, so each number
        // overwrites the last.
        consoleProgress(strprintf("[%5u]\b\b\b\b\b\b\b", header.msgNum));
        header.board = static_cast<std::uint8_t>(options.destinationBoard);
        // Only these three attribute bits are cleared; every other bit of a moved header stays.
        header.msgAttr &= static_cast<std::uint8_t>(~(messageAttr::unmovedNetmail | messageAttr::netmail |
                                                     messageAttr::unmovedEchomail));
        ++moved;
      }
      // Every header is written in its old position, moved or not.
      output.writeRecord(header);
    }
    output.flush();
    // Closed here so that buildIndexFiles reads the complete new header file.
    if (!target.close()) fatalError(ErrorCode::writeFailed, headerFileName);
  }
  // When nothing moved, the swap is never committed and the base files are not replaced.
  if (moved != 0) {
    // The index files are built from the new headers into the same swap, so commit installs them
    // together with the headers.
    buildIndexFiles(swap.workPath(headerFileName), swap);
    swap.commit();
  }
  lock.release();

  consoleOut("\n\n");
  logMessage(logNormal, "Total moved: %u", moved);
  closeLog();
  // The number moved becomes the result returned to the caller.
  return static_cast<int>(moved);
}

}  // namespace orv

// POST: turns a text file into one message of an echo area's board, marked as locally entered
// outgoing echo mail, so that the mail processor exports it on its next run.
#include <string>

#include "config/area_table.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "msgbase/message_base.h"
#include "platform/console.h"
#include "tools/area_origin.h"
#include "tools/command.h"
#include "tools/switches.h"

namespace orv {
namespace {

// Board 0 stands for no /B given. The sender is filled in from the configured sysop name during
// parsing, and To and Subject keep these defaults unless a switch replaces them.
struct PostOptions {
  std::string fileName;
  std::string areaName;
  unsigned board = 0;
  std::string to = "All";
  std::string from;
  std::string subject = "News";
};

// Prints the usage in three parts and then leaves through endAfterUsage with the argument that
// caused it, or with an empty cause when no arguments were given.
[[noreturn]] void printPostHelp(const std::string& cause) {
  consoleOut(
      "\nThe POST command takes the following parameters:\n\n    POST /F<filename> /A<area> /B<board> /W<to_who> "
      "/R<from_who> /S<subject>\n\nwhere:\n\n");
  consoleOut(
      "       /F<filename>        name of the file to post\n"
      "       /A<area>            name of an echo area\n"
      "       /B<board>           message board number\n"
      "       /W<to_who>          an (optional) name\n");
  consoleOut(
      "       /R<from_who>        (optional) name of sender\n"
      "       /S<subject>         subject of the message\n"
      "       /?                  this help\n\nUse only ONE of the /A or /B switches\n\n");
  endAfterUsage(cause);
}

// Ends the run with the command-line error code by throwing ProgramExit after printing the
// message, so callers never see a return.
[[noreturn]] void refuse(const std::string& message) {
  consoleOut(message);
  throw ProgramExit{static_cast<int>(ErrorCode::commandLine)};
}

// Underscores stand for blanks so that a name fits in one argument; the text is cut to its field.
std::string nameValue(std::string value, std::size_t limit) {
  replaceCharNoCase(value, '_', ' ');
  return value.substr(0, limit);
}

// Each argument is upper-cased before parseSwitch splits it, so the values, names and subject
// included, arrive in upper case. A switch given twice keeps its last value, and any unknown
// switch ends in the help text.
PostOptions parsePostSwitches(const std::vector<std::string>& arguments) {
  if (arguments.empty()) printPostHelp("");
  PostOptions options;
  options.from = fieldText(config().sysopName);
  for (const auto& argument : arguments) {
    std::string value;
    switch (parseSwitch("FABWRS?", upperCased(argument), &value)) {
      case 'F':
        options.fileName = value;
        // The existence check runs on the resolved path, while the name is stored as typed;
        // buildPostText resolves it again.
        if (!isRegularFile(resolvePath(value))) fatalError(ErrorCode::fileNotFound, value);
        break;
      case 'A': options.areaName = value; break;
      case 'B': {
        // A board outside 1 to 200 would land the message where no board software looks.
        long board = switchNumber(value);
        // A value of 0 passes this check and then counts as no board given, so the later check
        // still asks for an area.
        if (board < 0 || board > static_cast<long>(maxBoards)) refuse(strprintf("  Board number %s is not between 1 and 200\n\n", value.c_str()));
        options.board = static_cast<unsigned>(board);
        break;
      }
      // Names are cut to 35 characters and the subject to 72, after the underscores have become
      // blanks.
      case 'W': options.to = nameValue(value, 35); break;
      case 'R': options.from = nameValue(value, 35); break;
      case 'S': options.subject = nameValue(value, 72); break;
      default: printPostHelp(argument);
    }
  }
  // Both /A and /B may pass this check together; runPost then lets the area's board win.
  if (options.board == 0 && options.areaName.empty()) refuse("  Board/Area name missing\n\n");
  if (options.fileName.empty()) refuse("  Name of file to post not specified\n\n");
  return options;
}

// The file as message text: kludge bytes and control characters made harmless, the MSGID and
// PID lines in front, two carriage returns behind. None when the file cannot be read.
std::optional<std::string> buildPostText(const std::string& fileName, const FidoAddress& origin) {
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(resolvePath(fileName));
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  for (char& c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 1) {
      c = '@';
    } else if ((byte >= 2 && byte <= 8) || byte == 11 || (byte >= 14 && byte <= 31)) {
      c = ' ';
    }
  }
  // The message text ends at its first NUL, as every reader of the base takes it.
  text.erase(std::min(text.find('\0'), text.size()));
  // Both lines are inserted at position 0, so the MSGID inserted second ends up first and the PID
  // line follows it.
  insertText(makePidLine(), text, 0);
  insertText(makeMsgidLine(origin), text, 0);
  text += "\r\r";
  return text;
}

}  // namespace

// The area table resolves the board and the own-address slot. Net mail boards are refused before
// the base is opened. The text is built, and the header is filled from the chosen own address and
// the current time before the message is appended.
int runPost(const CommandContext& context) {
  PostOptions options = parsePostSwitches(context.switches);

  AreaTable table;
  failOnAreaLoadResult(table.loadAreaTable());
  AreaRecord area;
  int slot = 0;
  // A board given with /B is overwritten here, and an area whose board is 0 counts as not found.
  if (!options.areaName.empty()) {
    if (!table.findAreaByName(options.areaName, area) || area.board == 0) {
      refuse(strprintf("  Area specified (%s) not found\n\n", options.areaName.c_str()));
    }
    options.board = area.board;
    FidoAddress origin = areaOriginAddress(area);
    slot = pickOwnAddress(origin.zone, origin.net, origin.node);
  } else if (table.findAreaByBoard(static_cast<std::uint8_t>(options.board), area)) {
    options.areaName = fieldText(area.areaName);
    if (!options.areaName.empty()) {
      FidoAddress origin = areaOriginAddress(area);
      slot = pickOwnAddress(origin.zone, origin.net, origin.node);
    }
  }
  // This check runs after the area lookup, so an area whose board is a net mail board is refused
  // as well.
  for (std::uint8_t netmailBoard : config().netmailBoards) {
    if (netmailBoard == options.board) refuse("Can't POST to the net mail board\n\n");
  }

  MessageBase base = openMessageBase();
  openLog("ORVTOOLS; POST");
  logMessage(logNormal, "Posting %s to %s in board %u", options.fileName.c_str(), options.areaName.c_str(),
             options.board);

  const FidoAddress& own = config().addresses[static_cast<std::size_t>(slot)];
  std::optional<std::string> text = buildPostText(options.fileName, own);
  // An unreadable file is only logged, and the exit code stays 0.
  if (!text) {
    logMessage(logNormal, "Some kind of error occured ...");
    closeLog();
    return 0;
  }
  MessageHeader fields;
  fields.destNet = fields.origNet = own.net;
  fields.destNode = fields.origNode = own.node;
  fields.destZone = fields.origZone = static_cast<std::uint8_t>(own.zone);
  fields.msgAttr = messageAttr::local | messageAttr::unmovedEchomail;
  fields.board = static_cast<std::uint8_t>(options.board);
  DateValue now = currentDate();
  fields.postTime.setText(strprintf("%02d:%02d", now.hours, now.minutes));
  // The month is stored from zero and gets one added; the year is cut to its last two digits.
  fields.postDate.setText(strprintf("%02d-%02d-%02d", now.month + 1, now.day, now.year % 100));
  fields.whoTo.setText(options.to);
  fields.whoFrom.setText(options.from);
  fields.subject.setText(options.subject);
  appendMessage(base, *text, fields, echomailListFileName);
  closeLog();
  return 0;
}

}  // namespace orv

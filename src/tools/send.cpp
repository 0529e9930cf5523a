// SEND: writes one net mail message from "ORVEX Robot": a file attach that sends a file to
// another system, a message whose text comes from a text file, or both.
#include <string>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "foundation/text_filter.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "tools/command.h"
#include "tools/outgoing_netmail.h"
#include "tools/switches.h"

namespace orv {
namespace {

// The subject field holds the attached file's path and its terminator.
constexpr std::size_t maxAttachPath = 71;

// Filled switch by switch by parseSendSwitches, then completed and checked by checkSendOptions;
// ownSlot indexes config().addresses, and the default of 0 means the first configured address.
struct SendOptions {
  std::string filePattern;  // /F
  FidoAddress destination;  // /A
  std::string to = "Sysop"; // /W
  std::string textFile;     // /T
  bool crash = false, hold = false, direct = false, killSent = false, deleteSent = false;
  long maxAgeDays = 366;    // /Y
  std::size_t ownSlot = 0;  // /N minus 1
};

// Called with an empty cause when SEND gets no switches at all, and with the offending argument
// for an unknown switch or /?; endAfterUsage does not return.
[[noreturn]] void printSendHelp(const std::string& cause) {
  consoleOut(
      "\nThe SEND command takes the following parameters: \n\n    SEND /F<file> /A<address> /W<to_who> /T<text> /C /H "
      "/D /K /E /Y<n> /N<n>\n\nwhere:\n\n");
  consoleOut(
      "       /F<file>            name of the file to send\n"
      "       /A<address>         network address of the destination\n"
      "       /W<to_who>          an (optional) name\n"
      "       /T<text>            name of a file containing the message text\n"
      "       /C                  send file crash\n");
  consoleOut(
      "       /H                  put file on hold\n"
      "       /D                  sets direct status (file will not be routed)\n"
      "       /K                  mark message as kill/sent\n"
      "       /E                  delete file when sent\n");
  consoleOut(
      "       /Y<n>               file must be newer than <n> days\n"
      "       /N<n>               use AKA <n> (1-16)\n"
      "       /?                  this help\n");
  endAfterUsage(cause);
}

// Each refusal prints its message and ends the run by throwing ProgramExit with the command-line
// error code, so nothing after the check runs.
[[noreturn]] void refuse(const char* message) {
  consoleOut(message);
  throw ProgramExit{static_cast<int>(ErrorCode::commandLine)};
}

// Switches are taken in order and a later one overrides an earlier one, so "/C /H" leaves hold set
// and crash cleared; parseSwitch sees only the upper-cased argument.
SendOptions parseSendSwitches(const std::vector<std::string>& arguments) {
  if (arguments.empty()) printSendHelp("");
  SendOptions options;
  for (const auto& argument : arguments) {
    std::string value;
    switch (parseSwitch("FAWCHDKEYTN?", upperCased(argument), &value)) {
      case 'F': options.filePattern = value; break;
      case 'A':
        // Cleared first so that a second /A does not keep fields, such as a point, from the first.
        options.destination = {};
        parseAddress(value, options.destination);
        break;
      case 'W':
        // Underscores stand for blanks so a name with spaces can be typed as one argument: "/WA_B"
        // becomes "A B", then cut to 35 characters.
        replaceCharNoCase(value, '_', ' ');
        options.to = value.substr(0, 35);
        break;
      case 'C': options.crash = true, options.hold = false; break;
      case 'H': options.hold = true, options.crash = false; break;
      case 'D': options.direct = true; break;
      case 'K': options.killSent = true; break;
      case 'E': options.deleteSent = true; break;
      // Accepted as typed here; checkSendOptions refuses values below 1.
      case 'Y': options.maxAgeDays = switchNumber(value); break;
      case 'T': options.textFile = value; break;
      case 'N': {
        // The number must name an existing, used slot from 1 on: with two configured addresses,
        // /N3 is refused.
        long slot = switchNumber(value);
        if (slot < 1 || slot > static_cast<long>(config().addresses.size()) ||
            !config().addresses[static_cast<std::size_t>(slot - 1)].used()) {
          refuse("  Requested AKA not defined\n\n");
        }
        options.ownSlot = static_cast<std::size_t>(slot - 1);
        break;
      }
      default: printSendHelp(argument);
    }
  }
  return options;
}

void checkSendOptions(SendOptions& options, const std::vector<DirEntry>& matches) {
  // A destination without a zone takes the zone of the first configured address; a net of 0 means
  // no /A was given.
  if (options.destination.zone == 0) options.destination.zone = config().addresses[0].zone;
  if (options.destination.net == 0) refuse("  Destination must be specified\n\n");
  // Runs after findFiles, so a /F pattern that matched nothing is caught here; the checks run in
  // this order, so only the first failing one is reported.
  if (!options.filePattern.empty() && matches.empty()) refuse("  No file found to send\n\n");
  if (!options.textFile.empty() && !isRegularFile(resolvePath(options.textFile))) {
    refuse("  Message text file not found\n\n");
  }
  if (options.filePattern.empty() && options.textFile.empty()) {
    refuse("  Either a file or a message text, or both, must be specified\n\n");
  }
  if (options.maxAgeDays < 1) refuse("  Number of days cannot be less than 1\n\n");
}

// The first file of the pattern, in directory order, that is at most maxAgeDays old, as an
// absolute path (the mailer that sends it runs in another directory); none when all are older.
std::optional<std::string> chooseFile(const std::vector<DirEntry>& matches, long maxAgeDays) {
  // Read once so every file is measured against the same moment.
  std::time_t now = currentTime();
  for (const DirEntry& entry : matches) {
    // Whole days, truncated: a file modified 36 hours ago is 1 day old and passes /Y1, and a file
    // dated in the future gives a negative age and always passes.
    long long age = (static_cast<long long>(now) - static_cast<long long>(entry.modified)) / 86400;
    if (age > maxAgeDays) continue;
    // An absolute path is kept as it stands; a relative one is joined to the current directory.
    if (!entry.path.empty() && entry.path[0] == '/') return entry.path;
    return joinPath(currentDirectory(), entry.path);
  }
  return std::nullopt;
}

// Returns the FLAGS kludge line ending in a carriage return: "FLAGS DIR KFS" for /D /E with a
// file, "FLAGS DIR" for /D alone, "FLAGS KFS" for /E with a file, otherwise nothing; KFS is never
// set without an attached file.
std::string flagsLine(const SendOptions& options, bool sendsFile) {
  if (options.direct) return std::string("\x01" "FLAGS DIR") + (options.deleteSent && sendsFile ? " KFS" : "") + "\r";
  if (options.deleteSent && sendsFile) return "\x01" "FLAGS KFS\r";
  return "";
}

}  // namespace

// Parses and checks every switch, picks the file, and only then opens the log and writes one
// message; the function returns 0 both after writing a message and when no file is recent enough.
int runSend(const CommandContext& context) {
  SendOptions options = parseSendSwitches(context.switches);
  std::vector<DirEntry> matches;
  if (!options.filePattern.empty()) matches = findFiles(options.filePattern);
  checkSendOptions(options, matches);
  requireDirectory(ConfiguredDirectory::netmail);

  std::string chosen;
  if (!options.filePattern.empty()) {
    std::optional<std::string> file = chooseFile(matches, options.maxAgeDays);
    // Every match is older than /Y allows: this is logged, and no message is written.
    if (!file) {
      logMessage(logNormal, "%s - no file more recent than %u days to send", options.filePattern.c_str(),
                 static_cast<unsigned>(options.maxAgeDays));
      return 0;
    }
    chosen = *file;
    // A path cut to the subject field would name another file, or none.
    if (chosen.size() > maxAttachPath) {
      consoleOut(strprintf("  Path of the file to send is longer than %zu characters:\n  %s\n\n", maxAttachPath,
                           chosen.c_str()));
      throw ProgramExit{static_cast<int>(ErrorCode::commandLine)};
    }
  }
  // The chosen path is empty only when no /F was given.
  bool sendsFile = !chosen.empty();
  const FidoAddress& own = config().addresses[options.ownSlot];
  const FidoAddress& to = options.destination;

  // The log is opened only once all checks have passed, so refusals appear only on the console.
  openLog("ORVTOOLS; SEND");
  logMessage(logNormal, "Sending %s to %u:%u/%u.%u %s%s%s%s%s", sendsFile ? chosen.c_str() : "message", to.zone,
             to.net, to.node, to.point, options.crash ? "(C) " : "", options.hold ? "(H) " : "",
             options.direct ? "(D) " : "", options.killSent ? "(K/S) " : "", options.deleteSent ? "(D/S) " : "");

  // Every message is private and local; /C and /H cannot both be set, because each of them clears
  // the other.
  std::uint16_t attribute = attr::privateMail | attr::local;
  if (sendsFile) attribute |= attr::fileAttached;
  if (options.crash) attribute |= attr::crash;
  if (options.hold) attribute |= attr::hold;
  if (options.killSent) attribute |= attr::killSent;
  // The subject carries the attached file's path, which is why its length was checked against the
  // subject field above.
  StoredMessageHeader header =
      outgoingHeader("ORVEX Robot", options.to, sendsFile ? chosen : "Automatic message", to, own, attribute);

  // The kludge lines come first, then the FLAGS line, then the filtered text of /T, if any.
  std::string text = netmailKludges(severalZones(), to, own) + flagsLine(options, sendsFile);
  if (!options.textFile.empty()) {
    // A text file that went away meanwhile leaves the message without its text.
    if (auto bytes = readWholeFile(resolvePath(options.textFile))) {
      text += filterMessageText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    }
  }
  std::string path;
  // writeOutgoingNetmail reports the file it tried through path, and a failure is fatal and names
  // that file.
  if (!writeOutgoingNetmail(header, text, &path)) fatalError(ErrorCode::openFailed, path);
  closeLog();
  return 0;
}

}  // namespace orv

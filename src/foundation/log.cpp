/*
 * Keeps the run's one log file in a file-scope handle between openLog and closeLog, and shapes
 * each line by the configured log format, 0 to 3. openLog writes a begin line, and for formats 0
 * and 1 also a header when the file is new. logMessage sends each message, by its level, to the
 * screen, the log or both. closeLog writes the end line or a rule before closing. Dates and times
 * come from the clock afresh on each call.
 */
#include "foundation/log.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "config/config_record.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const programTag = "ORVE";

// Not open when no log file is configured, and before openLog or after closeLog, so messages then
// reach the screen only.
File logFile;

std::tm now() { return localTime(currentTime()); }

int logFormat() { return config().logFormat; }

// The year as people write it in a date: 91 for 1991, 26 for 2026 (tm_year counts from 1900).
unsigned twoDigitYear(const std::tm& t) { return static_cast<unsigned>(t.tm_year) % 100u; }

void writeLog(const std::string& text) {
  if (logFile.isOpen()) logFile.writeAll(text);  // errors while logging are not fatal
}

}  // namespace

std::string logDate() {
  std::tm t = now();
  return strprintf("%2u-%s-%02u", static_cast<unsigned>(t.tm_mday), monthName(t.tm_mon), twoDigitYear(t));
}

std::string logTime() {
  std::tm t = now();
  char separator = timeSeparator();
  return strprintf("%02d%c%02d%c%02d", t.tm_hour, separator, t.tm_min, separator, t.tm_sec);
}

std::string logStamp() {
  std::tm t = now();
  char separator = timeSeparator();
  return strprintf("%02u %s %02u%c%02u%c%02u", static_cast<unsigned>(t.tm_mday), monthName(t.tm_mon),
                   static_cast<unsigned>(t.tm_hour), separator, static_cast<unsigned>(t.tm_min), separator,
                   static_cast<unsigned>(t.tm_sec));
}

std::string logDayDate() {
  std::tm t = now();
  return strprintf("%s %02u %s %02u", weekdayName(t.tm_wday), static_cast<unsigned>(t.tm_mday), monthName(t.tm_mon),
                   twoDigitYear(t));
}

bool logIsOpen() { return logFile.isOpen(); }

void openLog(const std::string& title) {
  std::string path = fieldText(config().logFileName);
  if (path.empty()) return;  // no log file configured: messages reach the screen only
  // Looked up before the open, so formats 0 and 1 write the header only into a log that did not
  // exist before.
  bool existed = isRegularFile(path);
  logFile = File::open(path, File::Mode::Append);
  if (!logFile.isOpen()) fatalError(ErrorCode::openFailed, path);
  switch (logFormat()) {
    case 0:
    case 1:
      if (!existed) {
        std::string header = " \n" + std::string(25, '\xCD') + '\xB5' + strprintf(" %s Log File ", "ORVEX") + '\xC6' +
                             std::string(26, '\xCD') + "\n\n";
        writeLog(header);
      }
      writeLog(strprintf("%s  [%u.%02u]  run on %s at %s\n", title.c_str(), 1u, 21u, logDate().c_str(), logTime().c_str()));
      break;
    case 2:
      writeLog(strprintf("\n----------  %s, %s   [%u.%02u]\n", logDayDate().c_str(), title.c_str(), 1u, 21u));
      break;
    case 3:
      writeLog(strprintf("\n+ %s %s begin, %s  [%u.%02u]\n", programTag, logStamp().c_str(), title.c_str(), 1u, 21u));
      break;
    default:
      break;
  }
}

void logMessage(int level, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string text = vstrprintf(format, args);
  va_end(args);

  int fmt = logFormat();
  // Format 1 is the verbose one: levels 0, 2 and 3 appear only outside it, and level 1 appears
  // only inside it.
  bool verbose = fmt == 1;
  bool toScreen = false;
  bool toLog = false;
  switch (level) {
    case 0:
    case 2:
    case 3: toScreen = toLog = !verbose; break;
    case 1: toScreen = toLog = verbose; break;
    case logOnly: toLog = true; break;
    // Screen-only messages are still logged in the verbose format.
    case logScreenOnly: toScreen = true; toLog = verbose; break;
    case logNormal:
    case logError: toScreen = toLog = true; break;
    // An unknown level goes neither to the screen nor to the log.
    default: break;
  }
  if (toScreen) consoleOut("   " + text + "\n");
  // The screen line was already written, even when no log is open.
  if (!toLog || !logFile.isOpen()) return;
  switch (fmt) {
    case 2: writeLog(strprintf("# %s  %s\n", logTime().c_str(), text.c_str())); break;
    case 3: writeLog(strprintf(": %s %s %s\n", programTag, logStamp().c_str(), text.c_str())); break;
    default: writeLog("   " + text + "\n"); break;
  }
}

void closeLog() {
  if (logFile.isOpen()) {
    int fmt = logFormat();
    if (fmt == 3) {
      writeLog(strprintf("+ %s %s end\n", programTag, logStamp().c_str()));
    } else if (fmt != 2) {
      std::string rule;
      for (int i = 0; i < 69; ++i) rule += '\xC4';
      writeLog(" \n" + rule + "\n \n");
    }
  }
  logFile.close();
}

}  // namespace orv

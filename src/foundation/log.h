#pragma once
// The shared log file in its four formats, and the message operation that sends each message
// class to the screen, the log or both.
#include <string>

namespace orv {

// Message levels.
constexpr int logVerboseOnly = 1;
constexpr int logOnly = 252;
constexpr int logScreenOnly = 253;
constexpr int logNormal = 254;
constexpr int logError = 255;

// Opens ConfigRecord.logFileName for appending and writes the begin line with the title.
// An empty logFileName keeps no log (messages still reach the screen).
void openLog(const std::string& title);
void logMessage(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void closeLog();
bool logIsOpen();

// Date and time texts of the current moment (see the log formats).
std::string logDate();
std::string logTime();
std::string logStamp();
std::string logDayDate();

}  // namespace orv

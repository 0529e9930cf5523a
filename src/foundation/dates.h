#pragma once
// Date values of messages, of the message base and of files, and the FTS-0001 date text.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace orv {

// A broken-down local time and the same moment in seconds since 1970.
struct DateValue {
  int seconds = 0;   // 0-59
  int minutes = 0;   // 0-59
  int hours = 0;     // 0-23
  int day = 0;       // 1-31
  int month = 0;     // 0 (January) to 11
  int year = 0;      // years since 1900 (91 for 1991, 105 for 2005)
  int weekday = 0;   // as the time conversion fills them; 0 when built from parts
  int yearDay = 0;
  int daylightSaving = 0;
  std::int64_t moment = 0;  // computed from the fields as local time
};

// "Jan" .. "Dec" for month 0..11.
const char* monthName(int month);
// "Sun" .. "Sat" for weekday 0..6.
const char* weekdayName(int weekday);

// A two-digit year as years since 1900: 80-99 are 1980-1999, 00-79 are 2000-2079.
int yearFromTwoDigits(int year);

// Computes `moment` from the fields as local time.
void computeMoment(DateValue& date);
// The local date and time of a moment, every field filled.
DateValue dateFromMoment(std::time_t moment);
DateValue currentDate();

// Reads a message date text: "05 Dec 91  17:43:36", "Tue 10 Dec 91 17:43", "10-12-91 17:43".
// Unreadable parts give 0 (January for an unknown month name); this never fails.
DateValue parseMessageDate(std::string_view text);
// The same without `moment` (left 0), for callers that only need the fields: no time zone lookup.
DateValue parseMessageDateFields(std::string_view text);
// Date "MM-DD-YY" and time "HH:MM" of a message base header; seconds 0.
DateValue dateFromHudson(std::string_view date, std::string_view time);
// The same fields without the moment (which costs a conversion of the local time).
DateValue hudsonDateFields(std::string_view date, std::string_view time);
// DOS packed date and time words of a directory entry.
DateValue dateFromFileStamp(std::uint16_t date, std::uint16_t time);
// "Www Mmm DD HH:MM:SS YYYY" and a line feed, in local time: the date line of the reports.
std::string reportDateText(std::time_t moment);
// "%02d %s %02d  %02d:%02d:%02d", each number modulo 100 (19 characters).
std::string formatMessageDate(const DateValue& date);

// Whole days from earlier to later, cut toward zero.
int daysBetween(const DateValue& later, const DateValue& earlier);
int daysBetween(const DateValue& later, std::int64_t earlierMoment);

}  // namespace orv

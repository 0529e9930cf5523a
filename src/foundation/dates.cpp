/*
 * Converts between the date texts of messages and of the message base, DOS file stamps, moments in
 * seconds, and the fixed FTS-0001 text. Each reader first fills the broken-down fields of a
 * DateValue from the text through the Reader cursor and leadingNumber; only the functions without
 * Fields in their name then call computeMoment, which costs a local time conversion. The readers
 * never fail: parts that cannot be read become 0.
 */
#include "foundation/dates.h"

#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/clock.h"

namespace orv {
namespace {

const char* const monthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Leading decimal digits of a part after blanks, like atoi; 0 when there are none.
int leadingNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && isWhite(text[at])) ++at;
  long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Clamped at the largest int, so a long run of digits cannot overflow.
    if (value > 0x7FFFFFFF) value = 0x7FFFFFFF;
  }
  return static_cast<int>(value);
}

// A cursor over the text that hands out the parts between separators.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}
  void skipWhite() {
    while (pos_ < text_.size() && isWhite(text_[pos_])) ++pos_;
  }
  // The text up to the separator (or the end); the separator itself is consumed.
  std::string_view upTo(char separator) {
    std::size_t end = text_.find(separator, pos_);
    if (end == std::string_view::npos) end = text_.size();
    std::string_view part = text_.substr(pos_, end - pos_);
    // When the separator is missing the whole rest is the part, and later calls return empty
    // parts, which read as 0.
    pos_ = end < text_.size() ? end + 1 : end;
    return part;
  }
  // The next blank-separated word.
  std::string_view word() {
    skipWhite();
    std::size_t start = pos_;
    while (pos_ < text_.size() && !isWhite(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

int monthFromName(std::string_view name) {
  for (int m = 0; m < 12; ++m)
    if (equalsNoCase(name, monthNames[m])) return m;
  // An unknown or empty name counts as January.
  return 0;
}

}  // namespace

// Wraps any int into range, negative ones too: -1 gives "Dec", 13 gives "Feb".
const char* monthName(int month) { return monthNames[((month % 12) + 12) % 12]; }

const char* weekdayName(int weekday) {
  static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  return names[((weekday % 7) + 7) % 7];
}

std::string reportDateText(std::time_t moment) {
  std::tm t = localTime(moment);
  return strprintf("%s %s %02d %02d:%02d:%02d %4d\n", weekdayName(t.tm_wday), monthName(t.tm_mon), t.tm_mday, t.tm_hour,
                   t.tm_min, t.tm_sec, t.tm_year + 1900);
}

// Years since 1900 from a year as written: two digits (80-99 are 1980-1999, 00-79 are
// 2000-2079); a damaged longer year counts by its full value when it is a plausible four-digit
// year and by its last two digits otherwise, so it never lands centuries away.
int yearFromTwoDigits(int year) {
  // 1991 gives 91 and 2005 gives 105 directly; 91 stays 91, 5 becomes 105, and 2150 is cut to 50
  // and gives 150.
  if (year >= 1980 && year <= 2079) return year - 1900;
  if (year >= 100) year %= 100;
  return year < 80 ? year + 100 : year;
}

void computeMoment(DateValue& date) {
  std::tm fields{};
  fields.tm_sec = date.seconds;
  fields.tm_min = date.minutes;
  fields.tm_hour = date.hours;
  fields.tm_mday = date.day;
  fields.tm_mon = date.month;
  fields.tm_year = date.year;
  date.moment = makeLocalTime(fields);
}

DateValue dateFromMoment(std::time_t moment) {
  std::tm t = localTime(moment);
  DateValue date;
  date.seconds = t.tm_sec;
  date.minutes = t.tm_min;
  date.hours = t.tm_hour;
  date.day = t.tm_mday;
  date.month = t.tm_mon;
  date.year = t.tm_year;
  date.weekday = t.tm_wday;
  date.yearDay = t.tm_yday;
  date.daylightSaving = t.tm_isdst;
  date.moment = moment;
  return date;
}

DateValue currentDate() { return dateFromMoment(currentTime()); }

DateValue parseMessageDateFields(std::string_view text) {
  DateValue date;
  Reader in(text);
  // A dash marks the numeric day-month-year form: "10-12-91 17:43" gives day 10, month 11, year 91
  // and 17:43; this form clamps nothing.
  if (text.find('-') != std::string_view::npos) {
    date.day = leadingNumber(in.upTo('-'));
    date.month = leadingNumber(in.upTo('-')) - 1;
    date.year = yearFromTwoDigits(leadingNumber(in.upTo(' ')));
    in.skipWhite();
    date.hours = leadingNumber(in.upTo(':'));
    date.minutes = leadingNumber(in.upTo(' '));
  } else {
    date.day = leadingNumber(in.word());
    if (date.day == 0) date.day = leadingNumber(in.word());  // a weekday name came first
    // Out-of-range day, hour, minute and second fall back to 1 or 0 instead of being kept.
    if (date.day > 31) date.day = 1;
    date.month = monthFromName(in.word());
    date.year = yearFromTwoDigits(leadingNumber(in.word()));
    in.skipWhite();
    date.hours = leadingNumber(in.upTo(':'));
    if (date.hours > 23) date.hours = 0;
    date.minutes = leadingNumber(in.upTo(':'));
    if (date.minutes > 59) date.minutes = 0;
    // In "Tue 10 Dec 91 17:43" there is no second colon, so the minutes take the rest and the
    // seconds read an empty part as 0.
    date.seconds = leadingNumber(in.upTo(' '));
    if (date.seconds > 59) date.seconds = 0;
  }
  return date;
}

DateValue parseMessageDate(std::string_view text) {
  DateValue date = parseMessageDateFields(text);
  computeMoment(date);
  return date;
}

DateValue dateFromHudson(std::string_view dateText, std::string_view timeText) {
  DateValue date = hudsonDateFields(dateText, timeText);
  computeMoment(date);
  return date;
}

DateValue hudsonDateFields(std::string_view dateText, std::string_view timeText) {
  DateValue date;
  Reader d(dateText);
  // Month comes first here: "12-05-91" gives month 11, day 5, year 91.
  date.month = leadingNumber(d.upTo('-')) - 1;
  date.day = leadingNumber(d.upTo('-'));
  date.year = yearFromTwoDigits(leadingNumber(d.upTo('-')));
  Reader t(timeText);
  date.hours = leadingNumber(t.upTo(':'));
  date.minutes = leadingNumber(t.upTo(':'));
  return date;
}

DateValue dateFromFileStamp(std::uint16_t dosDate, std::uint16_t dosTime) {
  DateValue date;
  // The time word keeps seconds/2 in bits 0-4, minutes in 5-10, hours in 11-15; the date word
  // keeps the day in 0-4, month 1-12 in 5-8 and years since 1980 in 9-15. Date 0x1785 gives day 5,
  // month 11 (December), year 91.
  date.seconds = 2 * (dosTime & 0x1F);
  date.minutes = (dosTime >> 5) & 0x3F;
  date.hours = (dosTime >> 11) & 0x1F;
  date.day = dosDate & 0x1F;
  date.month = ((dosDate >> 5) & 0x0F) - 1;
  date.year = ((dosDate >> 9) & 0x7F) + 80;
  computeMoment(date);
  return date;
}

std::string formatMessageDate(const DateValue& date) {
  // A negative field would produce a '-' that the fixed positions below cannot hold, so such dates
  // go through printf.
  if (date.day < 0 || date.year < 0 || date.hours < 0 || date.minutes < 0 || date.seconds < 0)
    return strprintf("%02d %s %02d  %02d:%02d:%02d", date.day % 100, monthName(date.month), date.year % 100,
                     date.hours % 100, date.minutes % 100, date.seconds % 100);
  // The usual case without printf: orvout writes this text for every message it packs.
  std::string text = "00 Jan 00  00:00:00";
  // Writes the last two decimal digits of value at a fixed position, so year 105 writes "05"; day
  // sits at 0, month name at 3, year at 7, hours at 11, minutes at 14, seconds at 17.
  auto put = [&text](std::size_t at, int value) {
    text[at] = static_cast<char>('0' + value % 100 / 10);
    text[at + 1] = static_cast<char>('0' + value % 10);
  };
  put(0, date.day);
  text.replace(3, 3, monthName(date.month));
  put(7, date.year);
  put(11, date.hours);
  put(14, date.minutes);
  put(17, date.seconds);
  return text;
}

int daysBetween(const DateValue& later, const DateValue& earlier) { return daysBetween(later, earlier.moment); }

int daysBetween(const DateValue& later, std::int64_t earlierMoment) {
  // Integer division cuts toward zero: 36 hours gives 1, minus 36 hours gives -1.
  return static_cast<int>((later.moment - earlierMoment) / 86400);
}

}  // namespace orv

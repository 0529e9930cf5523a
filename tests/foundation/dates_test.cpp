/*
 * Tests the conversions between date texts, Hudson and DOS file stamps, clock moments and the
 * broken-down DateValue. In DateValue and Expected the month counts from 0 and the year from 1900,
 * so 2025 is 125, and each check also compares the value's moment with timegm of the same fields.
 * Two-digit years from 80 to 99 are read as 19xx and 00 to 79 as 20xx. Tests that need "now" pin
 * the clock and unpin it before asserting.
 */
#include <gtest/gtest.h>

#include "foundation/dates.h"
#include "platform/clock.h"

namespace orv {
namespace {

// timegm reads the fields as UTC, so the expected moments don't depend on the machine's time zone.
std::int64_t utc(int year, int month, int day, int hours, int minutes, int seconds) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hours;
  t.tm_min = minutes;
  t.tm_sec = seconds;
  return timegm(&t);
}

struct Expected {
  int day, month, year, hours, minutes, seconds;
};

void expectDate(const DateValue& date, const Expected& e, const std::string& label) {
  EXPECT_EQ(date.day, e.day) << label;
  EXPECT_EQ(date.month, e.month) << label;
  EXPECT_EQ(date.year, e.year) << label;
  EXPECT_EQ(date.hours, e.hours) << label;
  EXPECT_EQ(date.minutes, e.minutes) << label;
  EXPECT_EQ(date.seconds, e.seconds) << label;
  // The fields are turned back to a calendar date first: year 125 and month 11 become 2025 and
  // December.
  EXPECT_EQ(date.moment, utc(1900 + e.year, e.month + 1, e.day, e.hours, e.minutes, e.seconds)) << label;
}

TEST(ParseMessageDate, ReadsTheUsualFormsAndTheirFaults) {
  struct Case {
    const char* text;
    Expected expected;
  } cases[] = {
      {"05 Dec 91  17:43:36", {5, 11, 91, 17, 43, 36}},
      {"Tue 10 Dec 91 17:43", {10, 11, 91, 17, 43, 0}},
      {"10 dec 91 01:02:03", {10, 11, 91, 1, 2, 3}},
      {"10 Xyz 91 01:02:03", {10, 0, 91, 1, 2, 3}},
      {"32 Dec 91 24:60:60", {1, 11, 91, 0, 0, 0}},
      {"12 Dec 25  16:00:00", {12, 11, 125, 16, 0, 0}},
      {"01 Jan 00 00:00:00", {1, 0, 100, 0, 0, 0}},
      {"31 Dec 79 23:59:59", {31, 11, 179, 23, 59, 59}},
      {"01 Jan 80 00:00:00", {1, 0, 80, 0, 0, 0}},
      {"Fri 12 Dec 25 16:00", {12, 11, 125, 16, 0, 0}},
      {"10-12-91 17:43", {10, 11, 91, 17, 43, 0}},
      {"3-1-05  7:08", {3, 0, 105, 7, 8, 0}},
  };
  for (const auto& c : cases) expectDate(parseMessageDate(c.text), c.expected, c.text);
}

TEST(ParseMessageDate, GivesZerosForAnUnreadableText) {
  DateValue date = parseMessageDate("garbage");
  EXPECT_EQ(date.day, 0);
  EXPECT_EQ(date.month, 0);
  // The weekday is 0 too, which is Sunday in the tm convention.
  EXPECT_EQ(date.year, 100);  // no year digits read as 00, which is 2000
  EXPECT_EQ(date.hours, 0);
  EXPECT_EQ(date.weekday, 0);
}

TEST(DateFromHudson, ReadsMonthDayYearAndTheTime) {
  // Hudson dates are month-day-year, so "12-10-91" is 10 December 1991.
  expectDate(dateFromHudson("12-10-91", "17:43"), {10, 11, 91, 17, 43, 0}, "1991");
  expectDate(dateFromHudson("01-02-05", "07:08"), {2, 0, 105, 7, 8, 0}, "2005");
  expectDate(dateFromHudson("12-12-25", "16:00"), {12, 11, 125, 16, 0, 0}, "2025");
  // Damaged dates with longer years stay in the right century.
  expectDate(dateFromHudson("01-01-2001", "00:00"), {1, 0, 101, 0, 0, 0}, "2001 written in full");
  expectDate(dateFromHudson("01-01-191", "00:00"), {1, 0, 91, 0, 0, 0}, "three digits keep the last two");
}

TEST(DateFromHudson, TodaysMessageIsNotACenturyOld) {
  pinClock(utc(2025, 12, 12, 16, 0, 0));
  DateValue now = currentDate();
  // The clock is unpinned at once so a failed check below can't leave it pinned for other tests.
  pinClock(std::nullopt);
  // A message of 12-12-25 on the pinned day 12 December 2025 is 0 days old, so year 25 reads as
  // 2025 rather than 1925.
  EXPECT_EQ(daysBetween(now, dateFromHudson("12-12-25", "16:00")), 0);
  EXPECT_EQ(daysBetween(now, dateFromHudson("12-02-25", "16:00")), 10);
  EXPECT_EQ(daysBetween(now, parseMessageDate("02 Dec 25  16:00:00")), 10);
}

TEST(DateFromFileStamp, UnpacksTheDosWords) {
  // 10 Dec 1991 17:43:36: date (11 << 9) | (12 << 5) | 10, time (17 << 11) | (43 << 5) | 18.
  expectDate(dateFromFileStamp((11 << 9) | (12 << 5) | 10, (17 << 11) | (43 << 5) | 18), {10, 11, 91, 17, 43, 36},
             "1991");
  // Year 45 is 2025 and month 1 is January (0), and a zero time word is midnight.
  expectDate(dateFromFileStamp((45 << 9) | (1 << 5) | 31, 0), {31, 0, 125, 0, 0, 0}, "2025");
}

TEST(FormatMessageDate, WritesTwoDigitYears) {
  DateValue date = parseMessageDate("05 Dec 91  17:43:36");
  EXPECT_EQ(formatMessageDate(date), "05 Dec 91  17:43:36");
  DateValue later = dateFromMoment(utc(2001, 3, 4, 5, 6, 7));
  EXPECT_EQ(formatMessageDate(later), "04 Mar 01  05:06:07");
  // The format is fixed at 19 characters: two-digit year and two spaces before the time.
  EXPECT_EQ(formatMessageDate(later).size(), 19u);
}

TEST(CurrentDate, FillsEveryFieldFromTheClock) {
  pinClock(utc(1991, 12, 10, 17, 43, 36));
  DateValue now = currentDate();
  pinClock(std::nullopt);
  expectDate(now, {10, 11, 91, 17, 43, 36}, "now");
  EXPECT_EQ(now.weekday, 2);  // Tuesday
  // yearDay counts from 0: 1991 is not a leap year, 334 days come before 1 December, so 10
  // December is day 343.
  EXPECT_EQ(now.yearDay, 343);
}

TEST(DaysBetween, CutsTowardZero) {
  DateValue later = dateFromMoment(utc(2025, 12, 12, 12, 0, 0));
  // One day and 23:59:59 earlier counts as 1; the fraction is dropped.
  EXPECT_EQ(daysBetween(later, utc(2025, 12, 10, 12, 0, 1)), 1);
  EXPECT_EQ(daysBetween(later, utc(2025, 12, 10, 12, 0, 0)), 2);
  // One day and 23:59:59 later gives -1, not -2: the cut is toward zero.
  EXPECT_EQ(daysBetween(later, utc(2025, 12, 14, 11, 59, 59)), -1);
  // Thirty-four years of 365 days are 12410, and nine leap days from 1992 to 2024 make 12419.
  EXPECT_EQ(daysBetween(later, dateFromMoment(utc(1991, 12, 12, 12, 0, 0))), 12419);
}

}  // namespace
}  // namespace orv

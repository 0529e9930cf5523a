// The pieces of SORT that a whole run cannot show cheaply: posting times converted once per
// day against the conversion of every header, and the header file written through windows
// smaller than the base.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>

#include "foundation/dates.h"
#include "msgbase/records.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/temp_dir.h"
#include "tools/sort_order.h"
#include "tools/sorted_headers.h"

namespace orv {
namespace {

// Sets TZ for the life of the object and puts the old value back.
class ZoneRule {
 public:
  explicit ZoneRule(const char* rule) {
    const char* old = std::getenv("TZ");
    if (old) saved_ = old;
    hadOld_ = old != nullptr;
    setenv("TZ", rule, 1);
    tzset();
  }
  ~ZoneRule() {
    if (hadOld_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  std::string saved_;
  bool hadOld_ = false;
};

TEST(PostingClock, GivesTheConversionOfEveryHeaderInZonesWithDaylightSaving) {
  // Rules written out, so no time zone files are needed: central Europe, and a zone whose
  // clocks move by half an hour.
  for (const char* rule : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"}) {
    SCOPED_TRACE(rule);
    ZoneRule zone(rule);
    PostingClock clock;
    std::mt19937 random(7);
    for (int year : {93, 96, 4}) {
      for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 31; ++day) {
          char date[16];
          std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, day, year);
          for (const char* time : {"00:00", "01:59", "02:00", "02:30", "02:59", "03:00", "23:59"}) {
            ASSERT_EQ(clock.postedAt(date, time), dateFromHudson(date, time).moment) << date << " " << time;
          }
          char time[8];
          std::snprintf(time, sizeof time, "%02u:%02u", static_cast<unsigned>(random() % 24),
                        static_cast<unsigned>(random() % 60));
          ASSERT_EQ(clock.postedAt(date, time), dateFromHudson(date, time).moment) << date << " " << time;
        }
      }
    }
    // Damaged fields go through the conversion as they stand.
    for (auto [date, time] : {std::pair{"13-45-93", "10:00"}, {"02-30-95", "25:99"}, {"", ""}, {"1-2-3", "4:5"},
                              {"xx-yy-zz", "12:00"}, {"03-28-93", "-1:30"}}) {
      EXPECT_EQ(clock.postedAt(date, time), dateFromHudson(date, time).moment) << date << " " << time;
    }
  }
}

TEST(SortedHeaders, WindowsSmallerThanTheBaseGiveTheSameFile) {
  TempDir dir;
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 23; ++i) messages.push_back({.subject = "Message " + std::to_string(i), .prevReply = 4});
  writeHudsonBase(dir.path(), messages);
  std::vector<MessageHeader> headers = readHeaders(dir.path());

  SortedHeaderLayout layout;
  layout.firstSorted = 3;
  for (std::uint32_t i = 0; i < 20; ++i) layout.positions.push_back((i * 7) % 20);  // a permutation of 0..19
  layout.firstNumber = 4;
  std::vector<MessageHeader> expected(headers.begin(), headers.begin() + 3);
  expected.resize(23);
  for (std::uint32_t i = 0; i < 20; ++i) {
    MessageHeader header = headers[3 + i];
    header.msgNum = static_cast<std::uint16_t>(4 + layout.positions[i]);
    header.prevReply = header.nextReply = 0;
    expected[3 + layout.positions[i]] = header;
  }

  dir.makeDirectory("SORTED");
  for (std::size_t windowRecords : {1, 3, 7, 20, 100}) {
    SCOPED_TRACE(windowRecords);
    layout.windowBytes = windowRecords * MessageHeader::size;
    File source = File::open(dir.file("MSGHDR.BBS"), File::Mode::Read);
    ConsoleCapture screen;
    File target = File::open(dir.file("SORTED/MSGHDR.BBS"), File::Mode::Create);
    writeSortedHeaders(source, layout, target);
    target.close();
    EXPECT_EQ(readHeaders(dir.file("SORTED")), expected);
    EXPECT_EQ(std::count(screen.out().begin(), screen.out().end(), '['), 20);
  }
}

}  // namespace
}  // namespace orv

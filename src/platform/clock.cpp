#include "platform/clock.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace orv {
namespace {
std::optional<std::time_t> pinnedMoment;
char separatorOverride = ':';

// Without TZ the C library looks at /etc/localtime again on every conversion (a stat per
// call), which dominates a pass that dates tens of thousands of messages. Naming the same
// file in TZ once reads the zone once; a TZ the user set is left as it is.
void readZoneOnce() {
  static const bool named = [] {
    if (std::getenv("TZ") == nullptr) setenv("TZ", ":/etc/localtime", 0);
    return true;
  }();
  (void)named;
}
}  // namespace

std::time_t currentTime() { return pinnedMoment ? *pinnedMoment : std::time(nullptr); }

void pinClock(std::optional<std::time_t> moment) { pinnedMoment = moment; }

std::tm localTime(std::time_t moment) {
  readZoneOnce();
  std::tm fields{};
  localtime_r(&moment, &fields);
  return fields;
}

std::time_t makeLocalTime(std::tm fields) {
  readZoneOnce();
  fields.tm_isdst = -1;
  return std::mktime(&fields);
}

char timeSeparator() { return separatorOverride; }

void setTimeSeparator(char separator) { separatorOverride = separator ? separator : ':'; }

double monotonicSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void sleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace orv

#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace orv {
namespace {
std::optional<std::time_t> pinnedMoment;
char separatorOverride = ':';
}  // namespace

std::time_t currentTime() { return pinnedMoment ? *pinnedMoment : std::time(nullptr); }

void pinClock(std::optional<std::time_t> moment) { pinnedMoment = moment; }

std::tm localTime(std::time_t moment) {
  std::tm fields{};
  localtime_r(&moment, &fields);
  return fields;
}

std::time_t makeLocalTime(std::tm fields) {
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

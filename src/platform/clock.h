#pragma once
// The one clock of the programs. Tests pin it; local time follows the TZ of the process.
#include <ctime>
#include <optional>

namespace orv {

std::time_t currentTime();
// Pins the clock to a fixed moment (std::nullopt releases it).
void pinClock(std::optional<std::time_t> moment);

// Broken-down local time of a moment, and back (mktime rules: fields may overflow).
std::tm localTime(std::time_t moment);
std::time_t makeLocalTime(std::tm fields);

// The country's time separator; ':' unless a test overrides it.
char timeSeparator();
void setTimeSeparator(char separator);

// Seconds on a clock that only moves forward (for timing retries, never for dates).
double monotonicSeconds();

// Sleeps for the given number of milliseconds (used between lock retries).
void sleepMilliseconds(int milliseconds);

}  // namespace orv

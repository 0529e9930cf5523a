#pragma once
// The common parser of command switches: "/X" or "-X" with the value written behind the letter.
#include <cstdint>
#include <string>

namespace orv {

// Returns the switch letter when argument is a switch whose letter is in `accepted`, else 0.
// When value is given it is set to the text behind the letter, trimmed (empty when none).
char parseSwitch(const std::string& accepted, const std::string& argument, std::string* value = nullptr);
// The value of a switch as the user typed it, before the upper-casing: a path keeps its case, so
// a new file gets the name typed and an existing one is still found whatever its case.
std::string typedSwitchValue(const std::string& typedArgument);
// A number given as a switch value, read as the usual decimal conversion does: an optional
// sign and the leading digits, kept to 16 bits; a value that is not a number gives 0.
std::uint16_t decimalSwitchValue(const std::string& value);

// True for the arguments that ask a command for its usage text: "/?", "-?", "?" and "--help".
bool asksForUsage(const std::string& argument);
// Ends a command after it printed its usage text because of `argument`: status 0 when the
// argument asked for it, 243 when it is a switch the command does not know or a stray argument,
// or when the command was given nothing it can act on (an empty argument), so that a mistyped
// crontab line does not pass for a maintenance run.
[[noreturn]] void endAfterUsage(const std::string& argument);

}  // namespace orv

namespace orv {

// The number a switch value starts with, read like atoi (an optional sign, then decimal
// digits; 0 when there are none), held at the bounds of a long instead of overflowing.
long switchNumber(const std::string& value);

}  // namespace orv

#pragma once
// The common parser of command switches: "/X" or "-X" with the value written behind the letter.
#include <string>

namespace orv {

// Returns the switch letter when argument is a switch whose letter is in `accepted`, else 0.
// When value is given it is set to the text behind the letter, trimmed (empty when none).
char parseSwitch(const std::string& accepted, const std::string& argument, std::string* value = nullptr);

}  // namespace orv

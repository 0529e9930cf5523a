#pragma once
// A configuration with every field at its limit, written with orvconf's own writers into a
// configuration directory (empty or ending in '/'): all 16 addresses, 30 domains, 32 pack routes
// of 40 patterns (one of a shape no form writes), 10 uplinks, areas with 60 exports and 16
// SEEN-BY addresses, texts at full length made of code page 437 characters (accents, box
// drawing, control bytes, quotes and backslashes), the bytes the programs do not use set, a text
// field without terminator and one with bytes behind its terminator. False when a file could
// not be written.
#include <string>

namespace orv {

bool writeSystemAtItsLimits(const std::string& configDir);

}  // namespace orv

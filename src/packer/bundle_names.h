#pragma once
// Names of mail bundles in the outbound directory: eight hexadecimal digits made from the
// difference between the own address and the destination, a day code for the day of the week
// the bundle was begun, and a sequence character that tells the bundles of one day apart
// (0000000A.MO1, 0000000A.MO2, ... 0000000A.MO9, 0000000A.MOA, ...).
// Naming a new bundle also clears out empty bundles of other days: the mailer truncates a
// bundle once it has sent it.
#include <cstdint>
#include <string>

#include "foundation/fido_address.h"

namespace orv {

// "SU", "MO", ... "SA" for weekday 0 (Sunday) to 6.
std::string dayCode(int weekday);
// True when the first two characters of the extension are a day code in either case.
bool hasDayCodeExtension(const std::string& fileName);

// The eight digits of a bundle name. The 2D form (net and node differences, four digits each)
// when both ends are nodes of one zone, or, with old-style names asked for (arcmail06), for a
// destination that only knows plain type 2 packets (capability 0); else the 4D form (zone,
// net, node and point differences in one, two, two and three digits).
std::string bundleBaseName(const FidoAddress& own, const FidoAddress& destination, bool arcmail06,
                           std::uint16_t capability);

// The path of the next new bundle of today for the base name in the directory. Existing
// bundles base.XXn of today move the sequence character on past theirs ('9' is followed by
// 'A'); empty bundles of other days, and empty ones of today, are deleted on the way.
std::string newBundlePath(const std::string& directory, const std::string& baseName, const std::string& today);

}  // namespace orv

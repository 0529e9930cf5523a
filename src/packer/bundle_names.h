#pragma once
// Names of mail bundles in the outbound directory: eight hexadecimal digits made from the
// difference between the own address and the destination, a day code for the day of the week
// the bundle was begun, and a sequence character that tells the bundles of one day apart
// (0000000A.MO1, 0000000A.MO2, ... 0000000A.MO9, 0000000A.MOA, ... 0000000A.MOZ): only digits
// and letters, as a mailer must be able to send every name.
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

// The bundle of today a packet for the base name goes into, when none is pending: the next
// sequence character after the highest of today's names ('9' is followed by 'A'); after 'Z',
// the first name of the day that the mailer has sent (gone, or truncated to 0 bytes); when all
// 35 wait for the mailer, the newest of them, which takes the packet too (existing is then
// true). Empty bundles of other days, and empty ones of today, are deleted on the way.
struct BundleChoice {
  std::string path;
  bool existing = false;
};
BundleChoice chooseBundle(const std::string& directory, const std::string& baseName, const std::string& today);

}  // namespace orv

#pragma once
// Reading, printing and choosing FidoNet addresses against the system's own addresses.
#include <string>

#include "config/config_record.h"
#include "foundation/fido_address.h"

namespace orv {

// Takes the first blank-separated address of text (which keeps the rest, trimmed) into the
// fields the token names; the other fields keep what the caller preset. False when text is empty.
bool parseAddress(std::string& text, FidoAddress& address);

// Index 0..15 into ConfigRecord.addresses of the own address to use towards a destination.
int pickOwnAddress(std::uint16_t zone, std::uint16_t net, std::uint16_t node);
bool isOwnAddress(std::uint16_t net, std::uint16_t node, std::uint16_t point);
bool hasSeveralZones();
// One routing pattern with the ALL macro ("2:All", "250/All", "250/12", "250/12.3").
RoutePattern parseRoutePattern(const std::string& text);
// "@" and the domain name of the zone, or "" when no domain entry names it.
std::string zoneDomain(std::uint16_t zone);

// "%u:%u/%u.%u", the form every screen and log message uses.
std::string formatAddress(const FidoAddress& address);
// "%u:%u/%u", the form of INTL lines.
std::string formatAddress3D(const FidoAddress& address);

}  // namespace orv

/*
 * Tests how FidoNet addresses are read and how they are matched against the system's own
 * addresses. Parsing is checked with a preset address so that parts missing from the text show
 * which fields keep their old value, and list reading is checked call by call as the text is
 * consumed. The own-address tests fill the loaded configuration's address slots through
 * useOwnAddresses, then ask which slot fits a zone, net and node, whether a net, node and point is
 * ours, and whether several zones are in use. Route patterns, zone domain names and address
 * formatting are checked against the same loaded configuration.
 */
#include <gtest/gtest.h>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/startup.h"

namespace orv {
namespace {

// The loaded configuration holds the given own addresses and nothing else.
void useOwnAddresses(std::initializer_list<FidoAddress> own) {
  // Starting from a default record clears every slot and domain left by an earlier test.
  config() = ConfigRecord{};
  std::size_t i = 0;
  // Slots are filled from 0 in the given order; the others keep what a fresh ConfigRecord holds.
  for (const auto& address : own) config().addresses[i++] = address;
}

TEST(ParseAddress, ShortFormsKeepWhatTheCallerPreset) {
  struct Case {
    const char* text;
    FidoAddress expected;
  } cases[] = {
      {"2:280/100.7", {2, 280, 100, 7}}, {"100", {1, 1, 100, 1}},   {".7", {1, 1, 1, 7}},
      {"280/100", {1, 280, 100, 1}},     {"280/100.0", {1, 280, 100, 0}}, {"5.3", {1, 1, 5, 3}},
      {"3:4/5", {3, 4, 5, 1}},           {"abc", {1, 1, 1, 1}},      {"2:x/5", {2, 1, 1, 1}},
      {"2:280/100.7x", {2, 280, 100, 7}}, {"70000", {1, 1, 4464, 1}},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    FidoAddress address{1, 1, 1, 1};
    EXPECT_TRUE(parseAddress(text, address)) << c.text;
    EXPECT_EQ(address, c.expected) << c.text;
    // The text is consumed whole even when its tail can't be read.
    EXPECT_EQ(text, "") << c.text;
  }
}

TEST(ParseAddress, ReadsAListOneAddressPerCall) {
  std::string text = "  1:2/3   4  ";
  FidoAddress address{9, 9, 9, 9};
  ASSERT_TRUE(parseAddress(text, address));
  // The point keeps 9 from the preset, and the leading blanks and the blanks after the address are
  // skipped.
  EXPECT_EQ(address, (FidoAddress{1, 2, 3, 9}));
  EXPECT_EQ(text, "4");
  ASSERT_TRUE(parseAddress(text, address));
  // The second call sets only the node, keeping zone 1 and net 2 from the first call, so a list
  // can use short forms after a full address.
  EXPECT_EQ(address, (FidoAddress{1, 2, 4, 9}));
  EXPECT_EQ(text, "");
  // An emptied text gives false and leaves the address as it was.
  EXPECT_FALSE(parseAddress(text, address));
  EXPECT_EQ(address, (FidoAddress{1, 2, 4, 9}));
  std::string blanks = " \t ";
  EXPECT_FALSE(parseAddress(blanks, address));
}

TEST(PickOwnAddress, PrefersTheSameNodeThenTheSameZone) {
  useOwnAddresses({{2, 280, 100, 0}, {2, 280, 100, 5}, {1, 1, 1, 0}});
  // Slots 0 and 1 both share node 2:280/100; the first such slot wins.
  EXPECT_EQ(pickOwnAddress(2, 280, 100), 0);
  EXPECT_EQ(pickOwnAddress(2, 999, 9), 0);
  EXPECT_EQ(pickOwnAddress(1, 5, 5), 2);
  EXPECT_EQ(pickOwnAddress(1, 1, 1), 2);
  // No slot shares zone 3, so slot 0 is the fallback.
  EXPECT_EQ(pickOwnAddress(3, 1, 1), 0);
  useOwnAddresses({{2, 280, 100, 0}, {1, 1, 1, 0}, {1, 5, 5, 0}});
  // A slot on the same node wins over an earlier slot that only shares the zone.
  EXPECT_EQ(pickOwnAddress(1, 5, 5), 2);
  EXPECT_EQ(pickOwnAddress(1, 6, 6), 1);
}

TEST(PickOwnAddress, StopsAtTheFirstUnusedSlot) {
  useOwnAddresses({{2, 280, 100, 0}});
  config().addresses[2] = FidoAddress{1, 5, 5, 0};  // behind an unused slot: not an address
  // Slot 2 would match 1:5/5, but slot 1 is unused, so the search ends there and falls back to
  // slot 0.
  EXPECT_EQ(pickOwnAddress(1, 5, 5), 0);
  EXPECT_FALSE(isOwnAddress(5, 5, 0));
}

TEST(IsOwnAddress, ComparesNetNodeAndPointButNotZone) {
  useOwnAddresses({{1, 1, 1, 0}, {2, 280, 100, 5}});
  EXPECT_TRUE(isOwnAddress(280, 100, 5));
  // No own address is 280/100.0, yet the query matches: a point 0 query matches any own address of
  // that net and node, while point 4 must match exactly and fails.
  EXPECT_TRUE(isOwnAddress(280, 100, 0));
  EXPECT_FALSE(isOwnAddress(280, 100, 4));
  EXPECT_FALSE(isOwnAddress(280, 101, 5));
  EXPECT_TRUE(isOwnAddress(1, 1, 0));
}

TEST(HasSeveralZones, CountsDistinctZonesOfTheUsedSlots) {
  useOwnAddresses({{2, 280, 100, 0}});
  EXPECT_FALSE(hasSeveralZones());
  useOwnAddresses({{2, 280, 100, 0}, {2, 280, 100, 1}});
  EXPECT_FALSE(hasSeveralZones());
  useOwnAddresses({{2, 280, 100, 0}, {2, 280, 100, 1}, {1, 1, 1, 0}});
  EXPECT_TRUE(hasSeveralZones());
  useOwnAddresses({});
  config().addresses[1] = FidoAddress{1, 1, 1, 0};  // behind an unused primary slot
  // With the primary slot unused, no slot counts, so slot 1's zone is not seen.
  EXPECT_FALSE(hasSeveralZones());
}

TEST(ParseRoutePattern, ReadsTheAllMacroAndShortForms) {
  useOwnAddresses({{2, 280, 100, 0}});
  constexpr std::uint8_t zoneAll = 7, netAll = 6, node = 4;
  struct Case {
    const char* text;
    RoutePattern expected;
  } cases[] = {
      {"2:All", {2, 0, 0, 0, zoneAll}},        {"1:", {1, 0, 0, 0, zoneAll}},
      {"ALL", {2, 0, 0, 0, zoneAll}},          {"2:250/All", {2, 250, 0, 0, netAll}},
      {"250/a", {2, 250, 0, 0, netAll}},       {"3:250/", {3, 250, 0, 0, netAll}},
      {"2:250/12", {2, 250, 12, 0, node}},     {"12", {2, 280, 12, 0, node}},
      {"2:250/12.3", {2, 250, 12, 3, 0}},      {" 250/12.All ", {2, 250, 12, 0, node}},
      {"12.", {2, 280, 12, 0, node}},          {"12.x", {2, 280, 12, 0, 0}},
      {"", {0, 0, 0, 0, 0}},                   {"   ", {0, 0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    RoutePattern p = parseRoutePattern(c.text);
    EXPECT_EQ(p.zone, c.expected.zone) << c.text;
    EXPECT_EQ(p.net, c.expected.net) << c.text;
    EXPECT_EQ(p.node, c.expected.node) << c.text;
    EXPECT_EQ(p.point, c.expected.point) << c.text;
    EXPECT_EQ(p.flags, c.expected.flags) << c.text;
  }
}

TEST(ZoneDomain, NamesTheFirstEntryOfTheZoneUpToTheFirstUnused) {
  config() = freshConfigRecord(false);
  // The default record made by freshConfigRecord(false) names zones 2 and 27, while zone 7 has no
  // entry.
  EXPECT_EQ(zoneDomain(2), "@FidoNet");
  EXPECT_EQ(zoneDomain(27), "@SIGnet");
  EXPECT_EQ(zoneDomain(7), "");
  config().domains[13].zone = 7;  // behind the first unused entry
  setFieldText(config().domains[13].name, "Hidden");
  EXPECT_EQ(zoneDomain(7), "");
  setFieldText(config().domains[0].name, "TwentyCharacterName!");
  // A twenty-character name is kept whole and prefixed with '@'.
  EXPECT_EQ(zoneDomain(1), "@TwentyCharacterName!");
}

TEST(FormatAddress, PrintsThePointEvenWhenZero) {
  EXPECT_EQ(formatAddress({1, 234, 5, 0}), "1:234/5.0");
  // formatAddress3D leaves the point out, even when it is not zero.
  EXPECT_EQ(formatAddress3D({1, 234, 5, 6}), "1:234/5");
}

}  // namespace
}  // namespace orv

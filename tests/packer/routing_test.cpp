// The route decision as a table of cases: own addresses and points, the command-line route
// first, patterns with ALL, the point-of-via rules and direct-only mail.
#include <gtest/gtest.h>

#include "foundation/addresses.h"
#include "foundation/startup.h"
#include "packer/command_line.h"
#include "packer/packer_fixture.h"
#include "packer/routing.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// Turns an address in text form into a FidoAddress through SystemBuilder, so the table below can
// stay in strings.
FidoAddress a(const std::string& text) { return SystemBuilder::address(text); }

struct RouteCase {
  const char* name;
  // Parsed by parseOrvoutCommandLine in the test; in the cases, bare addresses and patterns make
  // up the command-line route, "VIA" names its via, and "/N" sets noDefaultRouting.
  std::vector<std::string> commandLine;  // arguments, switches included
  const char* destination;
  // Passed as the second argument of Router::route. In the cases, such mail goes only when the via
  // is the destination itself; otherwise it stays, and no later route is tried.
  bool directOnly;
  // formatAddress always writes the point, so a via of 2:280/1 is expected as "2:280/1.0".
  const char* expectedVia;  // "" when the message stays
};

// Own addresses 2:280/100 and 1:100/5.3; configured routes:
//   0: via 2:280/1 for 2:ALL          1: via 2:280/100.7 (own point) for nothing
//   2: via 1:100/0 for 1:100/ALL and 3:ALL
const RouteCase routeCases[] = {
    {"own address never leaves", {}, "2:280/100", false, ""},
    {"own point address never leaves", {}, "1:100/5.3", false, ""},
    {"zone pattern", {}, "2:250/10", false, "2:280/1.0"},
    {"zone pattern takes other points", {}, "2:250/10.4", false, "2:280/1.0"},
    {"ALL patterns pass over own points", {}, "2:280/100.5", false, ""},
    {"a via naming the own point itself", {}, "2:280/100.7", false, "2:280/100.7"},
    {"net pattern", {}, "1:100/20", false, "1:100/0.0"},
    {"configured point-of-via", {}, "1:100/0.9", false, "1:100/0.0"},
    {"second pattern of a route", {}, "3:5/6", false, "1:100/0.0"},
    {"nothing covers it", {}, "4:1/1", false, ""},
    {"command line first", {"2:250/10"}, "2:250/10", false, "2:250/10.0"},
    {"command-line point-of-via", {"2:250/10"}, "2:250/10.3", false, "2:250/10.0"},
    {"command-line point-of-via for an own point", {"2:280/100"}, "2:280/100.5", false, "2:280/100.0"},
    {"command line does not cover: configured route", {"2:250/10"}, "2:250/11", false, "2:280/1.0"},
    {"/N leaves the rest", {"2:250/10", "/N"}, "2:250/11", false, ""},
    {"command-line ALL patterns", {"1:ALL", "3:ALL", "VIA", "2:250/0"}, "3:7/8", false, "2:250/0.0"},
    {"command-line node pattern takes own points", {"280/100", "VIA", "2:250/0"}, "2:280/100.5", false, "2:250/0.0"},
    {"command-line point pattern", {"2:250/10.0", "VIA", "2:250/0"}, "2:250/10.1", false, "2:280/1.0"},
    {"direct mail to the via itself", {"2:250/10"}, "2:250/10", true, "2:250/10.0"},
    {"direct mail routed elsewhere stays", {}, "2:250/10", true, ""},
    {"direct mail: no later route is tried", {"2:ALL", "VIA", "2:250/0"}, "2:280/1", true, ""},
};

// Each entry of routeCases becomes one instance of DecidesTheVia; the case name is streamed into
// the failure message to tell the instances apart.
class RoutingTable : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RoutingTable, DecidesTheVia) {
  const RouteCase& c = GetParam();
  PackerSystem system;
  SystemBuilder build(system);
  // There are two own addresses, one of them a point. The table expects mail to either one to
  // stay, and ALL patterns to pass over own points such as 2:280/100.5.
  build.addresses({"2:280/100", "1:100/5.3"});
  // Routes and their patterns are set in place by index. Route 1 gets a via but no pattern, yet
  // the table still expects mail to that via address itself to go to it.
  auto& routes = build.config().packRoutes;
  routes[0].via = a("2:280/1");
  routes[0].routed[0] = RoutePattern{2, 0, 0, 0, 0x07};
  routes[1].via = a("2:280/100.7");
  routes[2].via = a("1:100/0");
  routes[2].routed[0] = RoutePattern{1, 100, 0, 0, 0x06};
  routes[2].routed[1] = RoutePattern{3, 0, 0, 0, 0x07};
  // Copies the built configuration into config(), from which the Router below takes the own
  // addresses and the configured routes.
  config() = build.config();

  OrvoutCommandLine line = parseOrvoutCommandLine(c.commandLine);
  // The command-line route is handed over apart from the configured ones. In the cases it is tried
  // first, and with noDefaultRouting set the configured routes are not used when it does not cover
  // the destination.
  Router router(config().addresses, line.route, config().packRoutes, line.options.noDefaultRouting);
  // Worked case: 3:5/6 matches no command-line route and misses route 0's zone 2 pattern. It
  // matches the second pattern of route 2, so the via is 1:100/0, printed as "1:100/0.0".
  std::optional<FidoAddress> via = router.route(a(c.destination), c.directOnly);
  // An empty optional is compared as "", which is how the table writes a message that stays.
  EXPECT_EQ(via ? formatAddress(*via) : "", c.expectedVia) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutingTable, ::testing::ValuesIn(routeCases));

// Which messages the scan picks by their attributes, FLAGS and switches, run through orvout.
struct PickCase {
  const char* name;
  std::uint16_t attribute;
  std::string kludges;
  std::vector<std::string> args;
  bool packed;
};

// Each attribute value is paired with the case name that describes it. Every args list names
// 2:280/1 or a zone 2 pattern, so the cases turn on attributes, FLAGS kludges and switches.
const PickCase pickCases[] = {
    {"plain", 0x0001, "", {"2:280/1"}, true},
    {"crash without /C", 0x0002, "", {"2:280/1"}, false},
    {"crash with /C", 0x0002, "", {"2:280/1", "/C"}, true},
    {"crash with -c", 0x0002, "", {"2:280/1", "-c"}, true},
    {"hold without /H", 0x0200, "", {"2:280/1"}, false},
    {"hold with /H", 0x0200, "", {"2:280/1", "/H"}, true},
    {"sent", 0x0008, "", {"2:280/1"}, false},
    {"file attach", 0x0010, "", {"2:280/1"}, false},
    {"file request", 0x0800, "", {"2:280/1"}, false},
    {"update request", 0x8000, "", {"2:280/1"}, false},
    {"IMM", 0x0001, "\x01" "FLAGS IMM\r", {"2:280/1", "/C", "/H", "/D"}, false},
    {"LOK", 0x0001, "\x01" "FLAGS LOK\r", {"2:280/1", "/D"}, false},
    {"DIR without /D", 0x0001, "\x01" "FLAGS DIR\r", {"2:280/1"}, false},
    {"DIR with /D to its via", 0x0001, "\x01" "FLAGS DIR\r", {"2:280/1", "/D"}, true},
    {"DIR with /D routed elsewhere", 0x0001, "\x01" "FLAGS DIR\r", {"2:ALL", "VIA", "2:280/2", "/D"}, false},
    {"DIR with /D /R routed elsewhere", 0x0001, "\x01" "FLAGS DIR\r", {"2:ALL", "VIA", "2:280/2", "/D", "/R"}, true},
    {"flags after the terminating NUL are not read", 0x0001, "", {"2:280/1"}, true},
};

class PickTable : public ::testing::TestWithParam<PickCase> {};

TEST_P(PickTable, PacksOrLeaves) {
  const PickCase& c = GetParam();
  PackerSystem system;
  NetmailFields fields;
  fields.attribute = c.attribute;
  // Kludges come before the body; each FLAGS line starts with \x01 and ends with \r, as message
  // text lines do.
  fields.text = c.kludges + "Body\r";
  system.writeMsg(1, fields);
  // Only the terminating-NUL case is picked out by its name. A FLAGS IMM line is appended to the
  // raw file after what writeMsg wrote, and the case expects the message to be packed, so text
  // past the end is not read.
  if (std::string(c.name).find("terminating NUL") != std::string::npos) {
    auto bytes = system.dir.readBytes("netmail/1.MSG");
    for (char ch : std::string("\x01" "FLAGS IMM\r")) bytes.push_back(static_cast<std::uint8_t>(ch));
    system.dir.writeFile("netmail/1.MSG", bytes);
  }
  // A message that is left unpacked must come out byte for byte as it was.
  auto before = system.dir.readBytes("netmail/1.MSG");
  RunResult run = system.orvout(c.args);
  // orvout exits with packetsWaitStatus when it packed something and with 0 otherwise; run.out is
  // printed on failure.
  ASSERT_EQ(run.status, c.packed ? packetsWaitStatus : 0) << run.out;
  // Whether any file appeared in the outbound is a second, independent sign of packing.
  EXPECT_EQ(!system.outboundNames().empty(), c.packed) << c.name;
  if (!c.packed) {
    EXPECT_EQ(system.dir.readBytes("netmail/1.MSG"), before) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PickTable, ::testing::ValuesIn(pickCases));

}  // namespace
}  // namespace orv

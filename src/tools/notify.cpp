// NOTIFY: tells every linked system, by one net mail message each, which echo areas it receives
// from us, optionally with its Ambrel password and the further areas its groups allow.
#include <string>
#include <vector>

#include "config/area_table.h"
#include "config/node_table.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "tools/area_origin.h"
#include "tools/command.h"
#include "tools/outgoing_netmail.h"
#include "tools/switches.h"

namespace orv {
namespace {

// Checked only after the trailing switches are stripped; more addresses than this end NOTIFY with
// the command-line error code.
constexpr std::size_t maxAddressArguments = 20;
// Once this many systems are recorded, isNew answers false for every address, so no further system
// is notified in either pass.
constexpr std::size_t maxNotifiedSystems = 98;
// Bit of NodeRecord::nodeFlags that adds a "FLAGS DIR" kludge line to the message.
constexpr std::uint8_t nodeDirect = 0x02;

// With no patterns every linked or listed system matches, as matchesPatterns returns true for an
// empty list.
struct NotifyOptions {
  bool listAvailable = false;  // /A
  bool exportedOnly = false;   // /N
  bool remindPassword = false; // /P
  std::vector<RoutePattern> patterns;
};

// Reached for an unknown switch, a bare "/" or "/?", or an address starting with '?';
// endAfterUsage receives the offending argument and must not return.
[[noreturn]] void printNotifyHelp(const std::string& cause) {
  consoleOut("\nThe NOTIFY command takes the following parameters: \n\n    NOTIFY [z:n/n.p] /A /N /P /?\n\n");
  consoleOut(
      "where:\n\n"
      "       z:n/n.p             is a network address; can include ALL\n"
      "       /A                  list all available echos also\n"
      "       /N                  do not include nodes only listed in Node Manager\n"
      "       /P                  remind node of Ambrel password\n"
      "       /?                  this help\n\n");
  endAfterUsage(cause);
}

// Switches are read from the end of the line; what stands before the first of them are the
// addresses.
NotifyOptions parseNotifyArguments(const std::vector<std::string>& arguments) {
  NotifyOptions options;
  // Counts down from the end, so for {"1:2/3", "ALL", "/A", "/p"} the loop consumes "/p" and "/A"
  // and leaves addressCount at 2.
  std::size_t addressCount = arguments.size();
  while (addressCount > 0) {
    const std::string& argument = arguments[addressCount - 1];
    if (argument.empty() || (argument[0] != '/' && argument[0] != '-')) break;
    // A lone "/" or "-" yields '\0', which falls to the default case like any unknown letter.
    switch (argument.size() > 1 ? upperAscii(argument[1]) : '\0') {
      case 'A': options.listAvailable = true; break;
      case 'N': options.exportedOnly = true; break;
      case 'P': options.remindPassword = true; break;
      default: printNotifyHelp(argument);
    }
    --addressCount;
  }
  for (std::size_t i = 0; i < addressCount; ++i) {
    if (!arguments[i].empty() && arguments[i][0] == '?') printNotifyHelp(arguments[i]);
  }
  if (addressCount > maxAddressArguments) {
    consoleOut("  No more than 20 addresses can be given\n\n");
    throw ProgramExit{static_cast<int>(ErrorCode::commandLine)};
  }
  // The first argument whose pattern has zone 0 ends the list: it and every argument after it are
  // dropped without a message.
  for (std::size_t i = 0; i < addressCount; ++i) {
    RoutePattern pattern = parseRoutePattern(upperCased(arguments[i]));
    if (pattern.zone == 0) break;
    options.patterns.push_back(pattern);
  }
  return options;
}

// The zone must always match; within it, a pattern with allNets matches the whole zone, allNodes
// the whole net, and wholeNode the node with all its points, e.g. 1:2/3 with wholeNode matches
// 1:2/3.5.
bool matchesPatterns(const FidoAddress& a, const std::vector<RoutePattern>& patterns) {
  if (patterns.empty()) return true;
  for (const RoutePattern& p : patterns) {
    if (p.zone != a.zone) continue;
    if (p.net == a.net && p.node == a.node && p.point == a.point) return true;
    if (p.flags & RoutePattern::allNets) return true;
    if (p.net == a.net && (p.flags & RoutePattern::allNodes)) return true;
    if (p.net == a.net && p.node == a.node && (p.flags & RoutePattern::wholeNode)) return true;
  }
  return false;
}

class Notifier {
 public:
  // Holds references only, so the options and both tables must outlive the notifier; notified_ is
  // kept across both passes of runNotify, so a system met in the area pass is not notified again
  // from the node list.
  Notifier(const NotifyOptions& options, AreaTable& areas, NodeTable& nodes)
      : options_(options), areas_(areas), nodes_(nodes) {}

  // True the first time a system is met, while the table has room.
  bool isNew(const FidoAddress& address) {
    // runNotify calls this before the pattern check, so systems the patterns reject also take a
    // slot here.
    if (notified_.size() >= maxNotifiedSystems) return false;
    for (const FidoAddress& known : notified_) {
      if (known == address) return false;
    }
    notified_.push_back(address);
    return true;
  }

  void notify(const FidoAddress& system, const FidoAddress& own) {
    logMessage(logNormal, "Notifying %u:%u/%u.%u", system.zone, system.net, system.node, system.point);
    // Without a node record the message is only private, kill-sent and local; with one, status bit
    // 0x02 adds crash and bit 0x01 adds hold.
    const NodeRecord* node = nodes_.lookupNode(system.zone, system.net, system.node, system.point);
    std::uint16_t attribute = attr::privateMail | attr::killSent | attr::local;
    if (node && (node->status & 0x02)) attribute |= attr::crash;
    if (node && (node->status & 0x01)) attribute |= attr::hold;
    StoredMessageHeader header = outgoingHeader("ORVEX Ambrel", "Sysop", "Echo Areas Linked", system, own, attribute);
    // Listing the areas walks the whole table; the caller's walk goes on where it was.
    areas_.markAreaPosition();
    std::string text = messageText(system, own, node);
    areas_.returnToMark();
    // A system whose message cannot be written is passed over; the others still get theirs.
    writeOutgoingNetmail(header, text);
  }

 private:
  // Lines end in CR and kludge lines start with 0x01; the parts are the addressing kludges, the
  // optional DIR flag and password reminder, the greeting, the areas that export to this system,
  // the optional available areas and a closing kludge.
  std::string messageText(const FidoAddress& system, const FidoAddress& own, const NodeRecord* node) {
    std::string text = netmailKludges(severalZones(), system, own);
    if (node && (node->nodeFlags & nodeDirect)) text += "\x01" "FLAGS DIR\r";
    if (options_.remindPassword) {
      // No node record reads as an empty password, reported as "not defined" with a request for
      // net mail.
      std::string password = node ? fieldText(node->password) : "";
      text += "\r  Just as a reminder, your Ambrel password on\r";
      text += strprintf("  my system is %s\r\r", password.empty() ? "not defined" : password.c_str());
      if (password.empty()) {
        text += "  If you wish to request other echos from my system, please\r";
        text += "  send me a net mail message. Thank you.\r\r";
      }
      text += "==================================================\r\r";
    }
    text += "  On my system, you are listed as active for the echo areas\r";
    text += "  given below. Please check this list against your own echo control\r";
    text += "  file(s), and advise me of any inaccuracy. Thanks.\r\r";
    text += strprintf("  %s\r  Sysop of %u:%u/%u.%u\r\r", fieldText(config().sysopName).c_str(), own.zone, own.net,
                      own.node, own.point);
    text += "--------------------------------------------------\r\r";
    AreaRecord area;
    bool more = areas_.count() > 0;
    if (more) areas_.firstArea(area);
    while (more) {
      // An area's export list ends at its first unused entry; the inner loop does not stop at a
      // match, so a system entered twice in one area is listed twice.
      for (const FidoAddress& link : area.exports) {
        if (!link.used()) break;
        if (link == system) {
          text += strprintf("  %-20s%s\r", fieldText(area.areaName).c_str(), area.isActive() ? "" : "   [inactive]");
        }
      }
      more = areas_.nextArea(area);
    }
    // Called after the export walk has finished, and it starts its own walk from firstArea.
    if (options_.listAvailable) text += availableAreas(node);
    text += strprintf("\r\x01Message generated by ORVTOOLS %u.%02u on %u:%u/%u.%u\r\r", 1u, 21u, own.zone, own.net,
                      own.node, own.point);
    return text;
  }

  // The node's groups field is read as a set of group characters; without a node or with an empty
  // field only a request to write is returned, and no areas are listed.
  std::string availableAreas(const NodeRecord* node) {
    std::string text = "\r\r";
    std::string groups = node ? fieldText(node->groups) : "";
    if (groups.empty()) {
      text += "  You have not been assigned a Group Tag at my system.\r";
      text += "  If you wish to request other echos, please send me a\r";
      text += "  net mail message. Thank you.\r\r";
      return text;
    }
    text += "==================================================\r\r";
    text += "  The following echos are available to you. You may request them\r";
    text += "  by sending a net mail message to my Ambrel.\r\r";
    text += "--------------------------------------------------\r\r";
    AreaRecord area;
    bool more = areas_.count() > 0;
    if (more) areas_.firstArea(area);
    while (more) {
      // Only active areas that carry a group character found in the node's groups are offered;
      // areas without a group never are.
      if (area.isActive() && area.group != '\0' && groups.find(area.group) != std::string::npos) {
        text += strprintf("  %-20s   [%s]\r", fieldText(area.areaName).c_str(), fieldText(area.comment).c_str());
      }
      more = areas_.nextArea(area);
    }
    return text;
  }

  const NotifyOptions& options_;
  AreaTable& areas_;
  NodeTable& nodes_;
  std::vector<FidoAddress> notified_;
};

}  // namespace

// Order: switches, the net mail directory check, both tables, then the log; the area pass notifies
// every linked system, and unless /N was given or the user broke off, the node pass adds systems
// known only to the node table.
int runNotify(const CommandContext& context) {
  NotifyOptions options = parseNotifyArguments(context.switches);
  requireDirectory(ConfiguredDirectory::netmail);
  AreaTable areas;
  failOnAreaLoadResult(areas.loadAreaTable());
  NodeTable nodes;
  int nodeResult = nodes.loadNodeTable();
  // For the result 253 the node table is released before failOnNodeLoadResult examines the result.
  if (nodeResult == 253) nodes.releaseNodeTable();
  failOnNodeLoadResult(nodeResult);
  openLog("ORVTOOLS; NOTIFY");

  Notifier notifier(options, areas, nodes);
  bool aborted = false;
  AreaRecord area;
  areas.firstArea(area);
  do {
    if (breakRequested()) {
      logMessage(logNormal, "%s", abortedByUserText);
      aborted = true;
      break;
    }
    // A system linked to several areas is notified once, with the origin address of the first area
    // in which it is met as sender.
    FidoAddress own = areaOriginAddress(area);
    for (const FidoAddress& link : area.exports) {
      if (!link.used()) break;
      if (notifier.isNew(link) && matchesPatterns(link, options.patterns)) notifier.notify(link, own);
    }
  } while (areas.nextArea(area));

  if (!aborted && !options.exportedOnly) {
    // By position, not by the table's walk: a lookup inside notify() moves the walk.
    std::vector<NodeRecord> nodeList = nodes.nodes();
    for (const NodeRecord& node : nodeList) {
      if (breakRequested()) {
        logMessage(logNormal, "%s", abortedByUserText);
        break;
      }
      const FidoAddress& system = node.address;
      if (system.zone == 0) {
        // A record without a zone names no system a notice could reach (INTL 0:0/0).
        logMessage(logNormal, "Node record %s has no zone: not notified", formatAddress(system).c_str());
        continue;
      }
      if (notifier.isNew(system) && matchesPatterns(system, options.patterns)) {
        // In the node pass the sender is the configured address that pickOwnAddress selects for
        // the system's zone, net and node.
        int slot = pickOwnAddress(system.zone, system.net, system.node);
        notifier.notify(system, config().addresses[static_cast<std::size_t>(slot)]);
      }
    }
  }
  nodes.releaseNodeTable();
  closeLog();
  // Returns 0 also after a break or when some messages could not be written; those cases reach
  // only the log.
  return 0;
}

}  // namespace orv

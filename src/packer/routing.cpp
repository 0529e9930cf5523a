/*
 * Decides through which via system each destination's mail leaves, and keeps that decision for the
 * rest of the run. A route covers a destination when its via is the destination, when one of its
 * patterns covers it, or when the destination is on the via's node. A configured via does not take
 * own points by the node clause.
 */
#include "packer/routing.h"

namespace orv {
namespace {

bool sameNode(const FidoAddress& a, const FidoAddress& b) {
  return a.zone == b.zone && a.net == b.net && a.node == b.node;
}

// The first pattern of the list (ended by a zone of 0) that covers the destination.
bool anyPatternMatches(const std::array<RoutePattern, 40>& patterns, const FidoAddress& destination, bool ownPoint) {
  for (const RoutePattern& pattern : patterns) {
    if (pattern.zone == 0) break;
    if (patternMatches(pattern, destination, ownPoint)) return true;
  }
  return false;
}

}  // namespace

bool patternMatches(const RoutePattern& pattern, const FidoAddress& d, bool ownPoint) {
  if (pattern.zone != d.zone) return false;
  // Own 2:5020/100, pattern zone 2 net 5020 with allNodes: 2:5020/77 passes, but the own point
  // 2:5020/100.3 skips the wildcard and needs node 100 plus wholeNode or point 3.
  if ((pattern.flags & RoutePattern::allNets) && !ownPoint) return true;
  if (pattern.net != d.net) return false;
  if ((pattern.flags & RoutePattern::allNodes) && !ownPoint) return true;
  if (pattern.node != d.node) return false;
  if (pattern.flags & RoutePattern::wholeNode) return true;
  return pattern.point == d.point;
}

Router::Router(std::span<const FidoAddress, 16> ownAddresses, const PackRoute& commandLineRoute,
               std::span<const PackRoute, 32> configuredRoutes, bool noDefaultRouting)
    : own_(ownAddresses), commandLine_(commandLineRoute), configured_(configuredRoutes),
      noDefaultRouting_(noDefaultRouting) {}

std::optional<FidoAddress> Router::route(const FidoAddress& destination, bool directOnly) {
  auto found = decided_.find(destination);
  // The cache holds the decision without directOnly, which is applied afterwards, so one entry
  // serves both kinds of message.
  if (found == decided_.end()) found = decided_.emplace(destination, decide(destination)).first;
  const std::optional<FidoAddress>& via = found->second;
  if (directOnly && via && *via != destination) return std::nullopt;
  return via;
}

std::optional<FidoAddress> Router::decide(const FidoAddress& d) const {
  bool ownPoint = false;
  for (const FidoAddress& own : own_) {
    if (own.zone == 0) break;
    if (own == d) return std::nullopt;  // this system itself
    // An own point is a point under an own node address (own point 0); the scan stops at the first
    // zone 0.
    if (sameNode(own, d) && own.point == 0 && d.point != 0) ownPoint = true;
  }

  // The command line's route comes first, even when it is empty; it also takes the points of
  // its via system.
  if (commandLine_.via == d || anyPatternMatches(commandLine_.routed, d, ownPoint) || sameNode(commandLine_.via, d))
    return commandLine_.via;
  if (noDefaultRouting_) return std::nullopt;

  for (const PackRoute& route : configured_) {
    if (route.via.zone == 0) continue;
    if (route.via == d || anyPatternMatches(route.routed, d, ownPoint) || (sameNode(route.via, d) && !ownPoint))
      return route.via;
  }
  return std::nullopt;
}

}  // namespace orv

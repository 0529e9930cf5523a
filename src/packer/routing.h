#pragma once
// The route decision: through which system a message for a destination leaves, or whether it
// stays. The command-line route is tried first, then (unless /N) the 32 configured routes in
// table order; the first route that covers the destination wins. Mail to an own address never
// leaves; an own point is only taken by a pattern naming its node or by a via naming it.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "config/config_record.h"
#include "foundation/fido_address.h"

namespace orv {

// Whether the pattern covers the destination; wildcards for nets and nodes pass over own points.
bool patternMatches(const RoutePattern& pattern, const FidoAddress& destination, bool ownPoint);

class Router {
 public:
  // The routes are kept by reference: they must outlive the router.
  Router(std::span<const FidoAddress, 16> ownAddresses, const PackRoute& commandLineRoute,
         std::span<const PackRoute, 32> configuredRoutes, bool noDefaultRouting);

  // The via system for the destination, or nothing when the message stays. A direct-only
  // message leaves only when the first covering route names the destination itself.
  std::optional<FidoAddress> route(const FidoAddress& destination, bool directOnly);

 private:
  std::optional<FidoAddress> decide(const FidoAddress& destination) const;

  std::span<const FidoAddress, 16> own_;
  const PackRoute& commandLine_;
  std::span<const PackRoute, 32> configured_;
  bool noDefaultRouting_;
  // Many messages go to few destinations: each destination is decided once per run.
  std::map<FidoAddress, std::optional<FidoAddress>> decided_;
};

}  // namespace orv

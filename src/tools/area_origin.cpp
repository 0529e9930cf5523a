/*
 * Picks an area's own address: the 1-based originAka slot when it is in range and used, else slot
 * 0.
 */
#include "tools/area_origin.h"

#include "foundation/startup.h"

namespace orv {

FidoAddress areaOriginAddress(const AreaRecord& area) {
  const auto& own = config().addresses;
  if (area.originAka >= 1 && area.originAka <= own.size() && own[area.originAka - 1u].used()) {
    return own[area.originAka - 1u];
  }
  return own[0];
}

}  // namespace orv

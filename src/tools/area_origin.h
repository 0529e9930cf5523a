#pragma once
// The own address an echo area's mail is written from.
#include "config/area_record.h"
#include "foundation/fido_address.h"

namespace orv {

// The address that the area's originAka names (1-based); the primary address when the area
// names none (0) or an unused slot, so a message never goes out from zone 0.
FidoAddress areaOriginAddress(const AreaRecord& area);

}  // namespace orv

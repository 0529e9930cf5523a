#pragma once
// CHECK's look at the configuration: the fields the programs need, the directories they name,
// the archivers in use, the zone directories of the outbound, the lock file of ORVEX.CF, the echo
// areas and the nodes.
#include "tools/check_report.h"

namespace orv {

void checkConfiguration(CheckReport& report);

}  // namespace orv

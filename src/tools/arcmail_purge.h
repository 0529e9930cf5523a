#pragma once
// KILL /K: deletes old file-attach messages from "ARCmail" to "Sysop" in the net mail
// directory together with the mail bundle each one sends. Net mail also arrives from other
// systems, so a message counts only when it is this system's own file attach and its file
// lies in the outbound directory or one of its zone directories; any other is left alone.
#include <string>

#include "foundation/outbound_paths.h"

namespace orv {

// Runs the purge for messages older than `days` days, reporting each deletion.
void purgeOldArcmail(unsigned days);

}  // namespace orv

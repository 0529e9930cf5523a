#pragma once
// CHECK's look at the spool directories other programs share: the net mail directory (messages
// too short, unreadable, not regular files, or left incomplete by a writer that stopped) and the
// mailer's outbound with its zone directories (open packets of earlier days or already ended,
// packets too short to be one, stale busy flags, bundles nobody announces, flow-file lines that
// name files gone or outside the outbound). Nothing is followed through a link, nothing written.
#include <set>
#include <string>

#include "tools/check_report.h"

namespace orv {

// Returns the files the file-attach messages of the directory name (as they name them).
std::set<std::string> checkNetmailDirectory(CheckReport& report);
void checkOutbound(CheckReport& report, const std::set<std::string>& attachedFiles);

}  // namespace orv

#pragma once
// The configuration of the sample system, shared by the tests and the demo's sample builder.
// The system lives below one root directory:
//   config/    ORVEX.CF (ORVEX points here) and the log config/orvex.log
//   netmail/   *.MSG      inbound/  outbound/   msgbase/  the Hudson base
#include <string>

#include "config/config_record.h"

namespace orv {

// Creates the directories above below root (and root itself).
void makeSampleDirectories(const std::string& root);
// A fresh record with primary address 2:280/100.0, sysop "Joe Sysop" and the paths above.
ConfigRecord sampleConfig(const std::string& root);
// Writes record as root/config/ORVEX.CF; false when it could not be written.
bool writeSampleConfig(const std::string& root, const ConfigRecord& record);
// Adds the echo areas and nodes of the demo to the configuration below root (and a second
// address to ORVEX.CF); false, with the reason on stderr, when a file could not be written.
bool writeSampleAreasAndNodes(const std::string& root);

}  // namespace orv

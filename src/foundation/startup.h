#pragma once
// Program-wide state shared by orvtools and orvout: the configuration directory, the loaded
// ConfigRecord, the several-zones flag, and the start-up and write-back of ORVEX.CF.
#include <string>

#include "config/config_record.h"

namespace orv {

ConfigRecord& config();
// Empty (the current directory) or ending in '/', so a file name can be appended directly.
const std::string& configDirectory();
std::string configFilePath(const std::string& fileName);

// When 1, every net mail message written carries an INTL line.
bool severalZones();
void setSeveralZones(bool several);

// Sets the configuration directory from ORVEX and installs the Ctrl-C handler.
void prepareEnvironment();
// Reads ORVEX.CF into config(); fatal (244, 247, 248) when it is missing or short.
void loadConfig();
// Writes config() back as version 1.21 through a temporary file and a rename; returns 0.
int saveConfig();

// The break flag: set by Ctrl-C, polled by the loops of the commands.
bool breakRequested();
void clearBreak();

}  // namespace orv

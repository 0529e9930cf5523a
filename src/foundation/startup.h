#pragma once
// Program-wide state shared by orvtools and orvout: the configuration directory, the loaded
// ConfigRecord, the several-zones flag, and the start-up and write-back of ORVEX.CF.
#include <string>

#include "config/config_file_lock.h"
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
// The detail of "Configuration file not found ->": the full path looked for, and why that
// directory: ORVEX unset, or naming a directory that does not exist.
std::string configNotFoundDetail();
// Reads ORVEX.CF into config(); fatal (244, 247, 248) when it is missing or short. From now on
// the record is shared with the file: MSGID counter values are reserved in it as they are taken.
void loadConfig();
// Uses a record that no file backs (a test's): MSGID serials are counted in memory and
// saveConfig writes nothing.
void useConfigInMemory(const ConfigRecord& record);
bool configIsShared();

// The end-of-run write-back. Under the ORVEX.CF lock it reads the record as it is on disk now,
// applies only what this run changed (statsResetTime when STAT set it, packResetCounter when
// PACK cleared it, and the MSGID counter values it took: see msgid_serials.h), stamps version
// 1.21 and replaces the file; a run that changed nothing leaves the file alone. Other fields
// changed in config() are not written. Fatal: 242 when the lock stays taken for 15 seconds,
// 244/247/248 when the file is gone or unreadable, 247/249 when it cannot be replaced. Returns 0.
int saveConfig();

// The locked steps the write-back is made of, with the fatal errors above, for the other
// writers of ORVEX.CF in orvtools and orvout.
ConfigFileLock lockSharedConfig();
ConfigRecord readSharedConfig(const ConfigFileLock& lock);
// Stamps version 1.21 and replaces ORVEX.CF.
void writeSharedConfig(const ConfigFileLock& lock, ConfigRecord record);

// The break flag: set by Ctrl-C, polled by the loops of the commands.
bool breakRequested();
void clearBreak();

}  // namespace orv

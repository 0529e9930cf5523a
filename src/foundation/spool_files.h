#pragma once
// Files in the directories that the mailer, the tosser, a DOS emulator and other local users
// write into (net mail, outbound, the message base): each is opened through
// File::openSpoolFile, and what is there but refused (a symbolic link, a FIFO, a directory in
// a file's name) is left alone with one log line naming it, so the sysop sees what was planted.
#include <string>

#include "platform/files.h"

namespace orv {

// File::openSpoolFile, logging "PATH is a symbolic link, left alone" (or "is not a regular
// file") when it refuses the file. Any other failure is the caller's to judge by errorNumber().
File openSpoolFileOrLog(const std::string& path, File::Mode mode);

}  // namespace orv

#pragma once
// Small file helpers shared by the commands: existence and a checked copy.
#include <cstdint>
#include <string>

namespace orv {

// True when a search finds a regular file matching the path (wildcards allowed in the name).
bool fileExists(const std::string& pathOrPattern);
// Copies source byte for byte to destinationDir/destinationName (created or truncated).
// Fatal: 247 when either file cannot be opened, 248 on a read error (source path),
// 249 on a write or close error (destination path).
void copyFile(const std::string& source, const std::string& destinationDir, const std::string& destinationName);

}  // namespace orv

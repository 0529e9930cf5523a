/*
 * Opens a spool file through File::openSpoolFile and writes one log line when the file is refused;
 * the file object is returned either way, for the caller to test.
 */
#include "foundation/spool_files.h"

#include "foundation/log.h"

namespace orv {

File openSpoolFileOrLog(const std::string& path, File::Mode mode) {
  File file = File::openSpoolFile(path, mode);
  if (file.refusal() != File::Refusal::none)
    logMessage(logNormal, "%s %s, left alone", path.c_str(), refusalText(file.refusal()));
  return file;
}

}  // namespace orv

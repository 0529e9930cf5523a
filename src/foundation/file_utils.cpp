/*
 * A path or pattern counts as existing when the search finds any match. The copy streams the
 * source into the destination in 8 KB chunks, and any failure to open, read, write or close ends
 * the run with the failing path.
 */
#include "foundation/file_utils.h"

#include <vector>

#include "foundation/errors.h"
#include "platform/files.h"

namespace orv {

bool fileExists(const std::string& pathOrPattern) { return !findFiles(pathOrPattern).empty(); }

void copyFile(const std::string& source, const std::string& destinationDir, const std::string& destinationName) {
  std::string destination = joinPath(destinationDir, destinationName);
  File in = File::open(source, File::Mode::Read);
  if (!in.isOpen()) fatalError(ErrorCode::openFailed, source);
  File out = File::open(destination, File::Mode::Create);
  if (!out.isOpen()) fatalError(ErrorCode::openFailed, destination);
  std::vector<std::uint8_t> chunk(8192);
  for (;;) {
    long got = in.read(chunk.data(), chunk.size());
    if (got < 0) fatalError(ErrorCode::readFailed, source);
    // A read of 0 bytes is the end of the source.
    if (got == 0) break;
    if (!out.writeAll(chunk.data(), static_cast<std::size_t>(got))) fatalError(ErrorCode::writeFailed, destination);
  }
  in.close();
  // The result of closing the destination is checked, and a failed close is reported as a write
  // failure.
  if (!out.close()) fatalError(ErrorCode::writeFailed, destination);
}

}  // namespace orv

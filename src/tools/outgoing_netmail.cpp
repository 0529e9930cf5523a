/*
 * Creates the next message file and writes the encoded header, the text and a closing NUL in one
 * buffer; if writing or closing fails, the file is removed.
 */
#include "tools/outgoing_netmail.h"

#include "foundation/bytes.h"

namespace orv {

std::optional<std::string> writeOutgoingNetmail(const StoredMessageHeader& header, const std::string& text,
                                                std::string* failedPath) {
  NewMessageFile created = createMessageFile();
  // Set before the open check, so callers learn the name even when creation failed.
  if (failedPath) *failedPath = created.path;
  if (!created.file.isOpen()) return std::nullopt;
  std::vector<std::uint8_t> bytes = encodeStoredMessageHeader(header);
  bytes.insert(bytes.end(), text.begin(), text.end());
  bytes.push_back(0);
  if (!created.file.writeAll(bytes) || !created.file.close()) {
    created.file.close();
    removeFile(created.path);
    return std::nullopt;
  }
  return created.path;
}

}  // namespace orv

#include "tools/outgoing_netmail.h"

#include "foundation/bytes.h"
#include "foundation/dates.h"

namespace orv {

StoredMessageHeader outgoingHeader(const std::string& from, const std::string& to, const std::string& subject,
                                   const FidoAddress& destination, const FidoAddress& origin,
                                   std::uint16_t attribute) {
  StoredMessageHeader header;
  setFieldText(header.fromUserName, from);
  setFieldText(header.toUserName, to);
  setFieldText(header.subject, subject);
  setFieldText(header.dateTime, formatMessageDate(currentDate()));
  header.destZone = destination.zone;
  header.destNet = destination.net;
  header.destNode = destination.node;
  header.destPoint = destination.point;
  header.origZone = origin.zone;
  header.origNet = origin.net;
  header.origNode = origin.node;
  header.origPoint = origin.point;
  header.attribute = attribute;
  return header;
}

std::optional<std::string> writeOutgoingNetmail(const StoredMessageHeader& header, const std::string& text,
                                                std::string* failedPath) {
  NewMessageFile created = createMessageFile();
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

#include "support/sample_config.h"

#include "foundation/bytes.h"
#include "platform/files.h"

namespace orv {

void makeSampleDirectories(const std::string& root) {
  makeDirectory(root);
  for (const char* sub : {"config", "netmail", "inbound", "outbound", "msgbase"}) makeDirectory(joinPath(root, sub));
}

ConfigRecord sampleConfig(const std::string& root) {
  ConfigRecord config = freshConfigRecord(false);
  setFieldText(config.sysopName, "Joe Sysop");
  config.addresses[0] = FidoAddress{2, 280, 100, 0};
  setFieldText(config.netmailPath, joinPath(root, "netmail"));
  setFieldText(config.inboundPath, joinPath(root, "inbound"));
  setFieldText(config.outboundPath, joinPath(root, "outbound"));
  setFieldText(config.messageBasePath, joinPath(root, "msgbase"));
  setFieldText(config.logFileName, joinPath(root, "config/orvex.log"));
  setFieldText(config.defaultOrigin, "The Sample BBS");
  return config;
}

bool writeSampleConfig(const std::string& root, const ConfigRecord& record) {
  return replaceFileAtomically(joinPath(root, "config/ORVEX.CF"), encodeConfigRecord(record)) == ReplaceResult::Ok;
}

}  // namespace orv

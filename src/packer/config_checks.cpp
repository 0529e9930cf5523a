#include "packer/config_checks.h"

#include <string>

#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "platform/files.h"

namespace orv {
namespace {

[[noreturn]] void configurationError(const std::string& detail) {
  fatalError(ErrorCode::configError, detail);
}

}  // namespace

void checkPackerConfig() {
  const ConfigRecord& c = config();
  struct Field {
    std::string value;
    const char* missing;
  };
  const Field paths[] = {{fieldText(c.netmailPath), "NETMAIL field missing"},
                         {fieldText(c.inboundPath), "NETFILE field missing"},
                         {fieldText(c.outboundPath), "OUTBOUND field missing"},
                         {fieldText(c.messageBasePath), "QBBS/RA field missing"}};
  for (int i = 0; i < 3; ++i)
    if (paths[i].value.empty()) configurationError(paths[i].missing);
  if (fieldText(c.sysopName).empty()) configurationError("SYSOP field missing");
  if (paths[3].value.empty()) configurationError(paths[3].missing);
  // A file where a directory belongs, or a directory that cannot be read, would make a run that
  // packs nothing look like one that had nothing to pack.
  for (const Field& path : paths)
    if (std::optional<std::string> problem = directoryProblem(path.value)) configurationError(*problem);
  if (c.badBoard > 200) configurationError("Bad Message Board Number too large");
  if (c.badBoard == 0) configurationError("Bad Message Board must be defined");
}

}  // namespace orv

/*
 * Picks the outbound hand-off from the option bits of ORVEX.CF. The flow-file variant needs only
 * the outbound directory. The attach-message variant also reads the pending bundles from the net
 * mail directory before it is returned.
 */
#include "packer/mailer_handoff.h"

#include "config/config_record.h"
#include "foundation/bytes.h"
#include "foundation/startup.h"
#include "packer/attach_messages.h"
#include "packer/flow_files.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv {

std::string outboundDirectory() { return resolvePath(fieldText(config().outboundPath)); }

bool truncateWhenSent(bool isBundle) { return isBundle && (config().optionsB & options::truncateSentMail); }

std::unique_ptr<MailerHandoff> prepareMailerHandoff() {
  // With the Binkley option bit set, the net mail directory is never read here.
  if (config().optionsA & options::binkleyEnvironment) return std::make_unique<FlowFileOutbound>(outboundDirectory());
  auto attaches = std::make_unique<AttachMessageOutbound>(outboundDirectory());
  attaches->loadPendingBundles(fieldText(config().netmailPath));
  return attaches;
}

void createRescanSemaphores() {
  std::optional<std::string> directory = getEnv("FD");
  if (!directory) return;
  for (const char* name : {"FDRESCAN.NOW", "FMRESCAN.NOW"}) createFreshFile(joinPath(*directory, name));
}

}  // namespace orv

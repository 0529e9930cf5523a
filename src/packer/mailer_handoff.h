#pragma once
// The hand-off of bundles to the mailer, in the mailer environment ORVEX.CF chooses: flow
// files (flow_files.h) or file-attach messages (attach_messages.h). Each environment also tells
// the bundling phase which bundle of a destination the mailer has not sent yet (a pending
// bundle), so that further packets go into it rather than into a new one.
#include <memory>
#include <optional>
#include <string>

#include "config/node_record.h"
#include "foundation/fido_address.h"

namespace orv {

class MailerHandoff {
 public:
  virtual ~MailerHandoff() = default;

  // Where the destination's busy flag lives (busy_flag.h).
  virtual std::string busyFlagDirectory(const FidoAddress& destination) const = 0;
  // The bundle of the destination that still waits for the mailer, if any.
  virtual std::optional<std::string> findPendingBundle(const FidoAddress& destination) const = 0;
  // True when the mailer has been told to send this file to the destination already: a packet
  // sent as it is stays in the outbound until it is sent, and is not announced twice.
  virtual bool isAnnounced(const FidoAddress& destination, const std::string& path) const = 0;
  // False, with a line in the log, when the file cannot be announced to the destination: a path
  // too long for an attach message, a flow file that is a link or no regular file.
  virtual bool canAttach(const FidoAddress& destination, const std::string& path, const NodeRecord& node) const = 0;
  // Tells the mailer to send the file to the destination with the node's flavour. A bundle
  // becomes the destination's pending bundle; a packet sent as it is does not.
  virtual void attach(const FidoAddress& own, const FidoAddress& destination, const std::string& path,
                      const NodeRecord& node, bool isBundle) = 0;
};

// The hand-off of the configured environment, its pending lookup prepared (the attach messages
// are read now). Fatal 247 when a message cannot be opened.
std::unique_ptr<MailerHandoff> prepareMailerHandoff();

// Whether the mailer is told to truncate the file after sending it rather than delete it: only
// for bundles, and only when ORVEX.CF asks for it. Truncated bundles keep the day's sequence
// in their names; a packet sent as it is is always deleted, as a truncated one would be found
// again by the next run.
bool truncateWhenSent(bool isBundle);

// The outbound directory of ORVEX.CF as it exists on disk.
std::string outboundDirectory();

// Makes a running mailer rescan its outbound: empty files FDRESCAN.NOW and FMRESCAN.NOW in the
// directory the environment variable FD names. Nothing when FD is not set; failures are ignored.
void createRescanSemaphores();

}  // namespace orv

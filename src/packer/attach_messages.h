#pragma once
// The FrontDoor-style hand-off: one file-attach message per file, written to the net mail
// directory from "ARCmail" to "Sysop" with the path of the file as its subject, Kill/Sent, and a
// FLAGS line that tells the mailer to delete (KFS) or truncate (TFS) the file once sent.
// The bundles such messages still name are pending: the table of them is read from the net
// mail directory when the bundling phase starts and grows with each bundle attached. Anyone can
// send a message from "ARCmail", so only this system's own attaches count (Local and File
// Attached) whose file lies in the outbound directory or one of its zone directories; an
// archiver is never pointed at a file elsewhere.
#include <set>
#include <string>
#include <vector>

#include "packer/mailer_handoff.h"

namespace orv {

// The longest path a message subject holds.
constexpr std::size_t longestAttachPath = 71;

// The bytes of an attach message: header, the usual control lines, the FLAGS line, a NUL.
std::vector<std::uint8_t> attachMessageBytes(const FidoAddress& own, const FidoAddress& destination,
                                             const std::string& path, const NodeRecord& node, bool isBundle);

class AttachMessageOutbound : public MailerHandoff {
 public:
  explicit AttachMessageOutbound(std::string outboundDir) : outboundDir_(std::move(outboundDir)) {}

  // Reads the bundles that the attach messages of the directory name. Fatal 247 when a message
  // cannot be opened (one that vanished meanwhile, sent by the mailer, is passed over).
  void loadPendingBundles(const std::string& netmailDir);

  // The bundles in the outbound directory itself, where they are made.
  std::string busyFlagDirectory(const FidoAddress&) const override { return outboundDir_; }
  std::optional<std::string> findPendingBundle(const FidoAddress& destination) const override;
  // One of our attach messages names the file.
  bool isAnnounced(const FidoAddress& destination, const std::string& path) const override;
  // False when the path does not fit in a message subject.
  bool canAttach(const FidoAddress& destination, const std::string& path, const NodeRecord& node) const override;
  // Writes the next *.MSG. Fatal 247 when it cannot be created, 249 when it cannot be written.
  void attach(const FidoAddress& own, const FidoAddress& destination, const std::string& path, const NodeRecord& node,
              bool isBundle) override;

 private:
  struct Pending {
    FidoAddress destination;
    std::string path;
  };
  std::string outboundDir_;
  std::vector<Pending> pending_;
  std::set<std::string> announced_;  // the files our attach messages name
};

}  // namespace orv

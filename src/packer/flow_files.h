#pragma once
// The BinkleyTerm-style outbound: for each destination node a flow file NNNNNNNN.?LO (net and
// node in hexadecimal, the flavour letter F, H or C) lists the files to send, one per line,
// each behind a prefix that says what the mailer does after sending: '^' delete, '#' truncate.
// A foreign zone has its own directory beside the outbound, named with a dot and the zone in
// three hexadecimal digits (/fido/out.001). Points share their node's flow file.
// Lines are written with a line feed, as every mailer on this system splits them; flow files
// are read with CR LF, LF or CR.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packer/mailer_handoff.h"

namespace orv {

// The directory of the zone's flow files: the outbound itself for the main zone.
std::string zoneOutboundDirectory(const std::string& outboundDir, std::uint16_t mainZone, std::uint16_t zone);
// "00FA0000.FLO"; status hold gives .HLO, crash .CLO.
std::string flowFileName(const FidoAddress& destination, std::uint8_t status);
// The path of the last line of a flow file's text that names a day-coded bundle, as the line
// gives it; lines the mailer marked as sent ('~' or '!') do not count.
std::optional<std::string> lastBundleInFlowFile(std::string_view text);
// One line of a flow file: the path and the character in front of it ('^' delete after sending,
// '#' truncate, '~' or '!' marked by the mailer as sent or skipped, '-', '@'; 0 when none).
struct FlowLine {
  char prefix = 0;
  std::string path;
};
std::vector<FlowLine> flowFileLines(std::string_view text);
// The paths the flow file's text lists, each without its prefix character.
std::vector<std::string> flowFilePaths(std::string_view text);

class FlowFileOutbound : public MailerHandoff {
 public:
  explicit FlowFileOutbound(std::string outboundDir) : outboundDir_(std::move(outboundDir)) {}

  std::string busyFlagDirectory(const FidoAddress& destination) const override;
  // The last bundle listed in the first flow file of the destination, of any flavour, when it
  // lies in the outbound (outbound_paths.h); a line naming anything else is logged and left.
  std::optional<std::string> findPendingBundle(const FidoAddress& destination) const override;
  // A line of any of the node's flow files names the file (also one marked as sent).
  bool isAnnounced(const FidoAddress& destination, const std::string& path) const override;
  // The flow file of the node's flavour is a regular file or not there yet.
  bool canAttach(const FidoAddress& destination, const std::string& path, const NodeRecord& node) const override;
  // Appends one line to the flow file of the node's flavour, creating it when needed. Fatal 247
  // when it cannot be opened (a missing zone directory), 249 when the line cannot be written.
  void attach(const FidoAddress& own, const FidoAddress& destination, const std::string& path, const NodeRecord& node,
              bool isBundle) override;

 private:
  std::string outboundDir_;
};

}  // namespace orv

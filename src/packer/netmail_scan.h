#pragma once
// The scan of the net mail directory: every *.MSG that is due is read, its destination and
// own address are worked out from the header and the kludges, the router picks its via system,
// and the message goes into that system's packet. Afterwards a Kill/Sent message is deleted,
// any other is marked Sent. Messages that are not due or not routed stay as they are. Each file
// is claimed before it is read (netmail_claim.h): one another program locks or still writes is
// left for a later run.
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/fido_address.h"
#include "foundation/netmail_file.h"
#include "packer/command_line.h"
#include "packer/packet_writer.h"
#include "packer/routing.h"

namespace orv {

// Where one message goes and what it is sent as, from its header and text.
struct MessageRouting {
  FidoAddress destination;
  FidoAddress own;          // the own address the packet is sent from
  bool skip = false;        // IMM, LOK, or DIR without /D
  bool directOnly = false;  // DIR without /R
};

// Works out the message's routing from its header and kludges (a message without FMPT comes
// from point 0 of its origin node).
MessageRouting readMessageRouting(const StoredMessageHeader& header, std::string_view text, const PackOptions& options);

// Attribute bits that keep a message out of the scan whatever the switches say.
constexpr std::uint16_t neverPackedMask = attr::sent | attr::fileAttached | attr::fileRequest | attr::fileUpdateRequest;

// Scans config().netmailPath; stops early (after logging "Aborted by user!") on Ctrl-C.
void scanNetmail(const PackOptions& options, Router& router, PacketWriter& packets);

}  // namespace orv

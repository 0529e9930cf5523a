#pragma once
// New net mail messages that NOTIFY and SEND leave in the net mail directory: the stored
// header of a message from one of our addresses, written with its text as the next N.msg.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/fido_address.h"
#include "foundation/netmail_file.h"

namespace orv {

// A header dated now, from `origin` to `destination`; all other numbers 0.
StoredMessageHeader outgoingHeader(const std::string& from, const std::string& to, const std::string& subject,
                                   const FidoAddress& destination, const FidoAddress& origin,
                                   std::uint16_t attribute);

// Writes the header, the text and the closing NUL as a new message file and returns its path;
// none when the file could not be created or written (a half-written file is removed, so
// the packer never sends it). `failedPath` receives the name that was tried.
std::optional<std::string> writeOutgoingNetmail(const StoredMessageHeader& header, const std::string& text,
                                                std::string* failedPath = nullptr);

}  // namespace orv

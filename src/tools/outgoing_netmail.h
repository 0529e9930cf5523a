#pragma once
// New net mail messages that NOTIFY and SEND leave in the net mail directory: the stored
// header of a message from one of our addresses, written with its text as the next N.msg.
#include <cstdint>
#include <optional>
#include <string>

#include "foundation/fido_address.h"
#include "foundation/netmail_file.h"

namespace orv {

// The header is made by outgoingHeader (foundation/netmail_file.h).

// Writes the header, the text and the closing NUL as a new message file and returns its path;
// none when the file could not be created or written (a half-written file is removed, so
// the packer never sends it). `failedPath` receives the name that was tried.
std::optional<std::string> writeOutgoingNetmail(const StoredMessageHeader& header, const std::string& text,
                                                std::string* failedPath = nullptr);

}  // namespace orv

#pragma once
// Turns an ordinary text file into message lines: every line ends in one carriage return,
// control characters are dropped (and reported), and the text stops at a NUL or Ctrl-Z.
#include <string>
#include <string_view>

#include "platform/files.h"

namespace orv {

// The message text for the bytes of a text file (lines ended by CR LF, LF or CR). Each dropped
// character is reported on the screen as "  Invalid character '0x%X' in text file".
std::string filterMessageText(std::string_view source);
// Copies the source file, from its current position, into the message file at its current
// position. False when reading or writing failed; the caller writes the closing NUL.
bool copyTextIntoMessage(File& source, File& destination);

}  // namespace orv

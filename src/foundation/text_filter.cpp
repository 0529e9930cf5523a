/*
 * Turns the bytes of a text file into message text. copyTextIntoMessage reads the whole source
 * into memory, passes it through filterMessageText, and writes the result with a single call; the
 * filter makes each line end in a CR and drops control characters.
 */
#include "foundation/text_filter.h"

#include <vector>

#include "foundation/format.h"
#include "platform/console.h"

namespace orv {

std::string filterMessageText(std::string_view source) {
  std::string out;
  out.reserve(source.size() + source.size() / 32);
  bool lineHasText = false;
  for (std::size_t i = 0; i < source.size(); ++i) {
    auto c = static_cast<unsigned char>(source[i]);
    // A NUL or a Ctrl-Z (26) ends the text, and nothing after it is copied, not even later lines.
    if (c == 0 || c == 26) break;
    if (c == 10 || c == 13) {
      // CR LF is one line end, as a text-mode read would deliver it.
      if (c == 13 && i + 1 < source.size() && source[i + 1] == '\n') ++i;
      out += '\r';
      lineHasText = false;
    } else if (c == 1 || c == 9 || c >= 32) {
      if (c == 127) {
        consoleOut(strprintf("  Invalid character '0x%X' in text file\n", unsigned{c}));
        continue;
      }
      out += static_cast<char>(c);
      lineHasText = true;
    } else {
      consoleOut(strprintf("  Invalid character '0x%X' in text file\n", unsigned{c}));
    }
  }
  // A last line without a line end is given one, so "abc" becomes "abc\r"; text that already ends
  // in a line end gets no extra CR.
  if (lineHasText) out += '\r';
  return out;
}

bool copyTextIntoMessage(File& source, File& destination) {
  std::string text;
  std::vector<char> chunk(8192);
  for (;;) {
    long got = source.read(chunk.data(), chunk.size());
    // A read error discards everything read so far, and nothing is written to the message file.
    if (got < 0) return false;
    if (got == 0) break;
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
  return destination.writeAll(filterMessageText(text));
}

}  // namespace orv

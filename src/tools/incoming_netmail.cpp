#include "tools/incoming_netmail.h"

#include <algorithm>

#include "foundation/text.h"

namespace orv {
namespace {

// Reads the numbers of one control line the way a scanf pattern of %u fields does: each field
// is a decimal number that may follow blanks, the separators between them must match exactly,
// and reading stops at the first mismatch. Only the line itself is read, never the next one.
class LineScanner {
 public:
  explicit LineScanner(std::string_view line) : line_(line) {}

  // Skips the prefix word and the blanks behind it ("%*s ").
  void skipWord() {
    skipBlanks();
    while (pos_ < line_.size() && !isWhite(line_[pos_])) ++pos_;
    skipBlanks();
  }
  bool number(std::uint16_t* into) {
    skipBlanks();
    std::size_t start = pos_;
    unsigned long value = 0;
    while (pos_ < line_.size() && line_[pos_] >= '0' && line_[pos_] <= '9') {
      value = (value * 10 + static_cast<unsigned>(line_[pos_] - '0')) & 0xFFFFFFFFul;
      ++pos_;
    }
    if (pos_ == start) return false;
    if (into) *into = static_cast<std::uint16_t>(value);
    return true;
  }
  bool literal(char c) {
    if (pos_ >= line_.size() || line_[pos_] != c) return false;
    ++pos_;
    return true;
  }

 private:
  void skipBlanks() {
    while (pos_ < line_.size() && isWhite(line_[pos_])) ++pos_;
  }
  std::string_view line_;
  std::size_t pos_ = 0;
};

// The control line that starts at the first occurrence of the prefix, up to its carriage
// return; empty when the text has no such line.
std::string_view controlLine(std::string_view text, const char* prefix) {
  std::size_t start = text.find(prefix);
  if (start == std::string_view::npos) return {};
  std::size_t end = text.find('\r', start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

}  // namespace

std::optional<IncomingNetmail> parseIncomingNetmail(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < StoredMessageHeader::size) return std::nullopt;
  IncomingNetmail message;
  message.header = decodeStoredMessageHeader(bytes);
  auto textBegin = bytes.begin() + StoredMessageHeader::size;
  auto textEnd = std::find(textBegin, bytes.end(), 0);
  message.text.assign(textBegin, textEnd);
  return message;
}

KludgeAddresses readKludgeAddresses(std::string_view text) {
  KludgeAddresses found;
  if (auto line = controlLine(text, kludge::fmpt); !line.empty()) {
    LineScanner scan(line);  // "%*s %u"
    scan.skipWord();
    scan.number(&found.origPoint);
  }
  if (auto line = controlLine(text, kludge::topt); !line.empty()) {
    LineScanner scan(line);  // "%*s %u"
    scan.skipWord();
    scan.number(&found.destPoint);
  }
  if (auto line = controlLine(text, kludge::intl); !line.empty()) {
    LineScanner scan(line);  // "%*s %u:%*u/%*u %u:"
    scan.skipWord();
    if (scan.number(&found.destZone) && scan.literal(':') && scan.number(nullptr) && scan.literal('/') &&
        scan.number(nullptr)) {
      scan.number(&found.origZone);
    }
  }
  if (auto line = controlLine(text, kludge::msgid); !line.empty()) {
    LineScanner scan(line);  // "%*s %u:%*u/%*u.%u"
    scan.skipWord();
    if (scan.number(&found.origZone) && scan.literal(':') && scan.number(nullptr) && scan.literal('/') &&
        scan.number(nullptr) && scan.literal('.')) {
      scan.number(&found.origPoint);
    }
  }
  return found;
}

}  // namespace orv

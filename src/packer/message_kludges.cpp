/*
 * Finds each routing kludge by its first occurrence and reads its numbers with a small cursor that
 * copies a scanf pattern. A kludge whose digits or separators are missing leaves the later fields
 * empty, and INTL stops at the first field it cannot read.
 */
#include "packer/message_kludges.h"

#include "foundation/netmail_file.h"
#include "foundation/text.h"

namespace orv {
namespace {

// A cursor over one kludge line, read the way "%*s %u:%u/%u" reads it: the kludge's own word
// is skipped, then numbers and separators follow.
class KludgeCursor {
 public:
  // Starts at the byte 1 of the kludge and skips its word up to the first white space, so that
  // reading begins at the numbers.
  KludgeCursor(std::string_view text, std::size_t start) : text_(text), pos_(start) {
    while (pos_ < text_.size() && !isWhite(text_[pos_])) ++pos_;
  }
  std::optional<std::uint16_t> number() {
    while (pos_ < text_.size() && isWhite(text_[pos_])) ++pos_;
    std::size_t start = pos_;
    unsigned long value = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9')
      value = (value * 10 + static_cast<unsigned>(text_[pos_++] - '0')) & 0xFFFFFFFFul;
    if (pos_ == start) return std::nullopt;
    return static_cast<std::uint16_t>(value);
  }
  bool separator(char c) {
    if (pos_ < text_.size() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

 private:
  std::string_view text_;
  std::size_t pos_;
};

}  // namespace

MessageKludges readMessageKludges(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  MessageKludges found;

  std::size_t at = text.find("\x01" "FLAGS");
  if (at != std::string_view::npos) {
    // The line keeps its leading byte 1, and the 79 bytes are taken before the CR cut, so a longer
    // line is cut short.
    std::string_view line = text.substr(at, 79);
    found.flagsLine = std::string(line.substr(0, line.find('\r')));
  }
  at = text.find(kludge::topt);
  if (at != std::string_view::npos) found.toPoint = KludgeCursor(text, at).number();
  at = text.find(kludge::intl);
  if (at != std::string_view::npos) {
    KludgeCursor cursor(text, at);
    found.intlZone = cursor.number();
    // A separator must follow its number directly: "2 :5/10" gives zone 2 and no net.
    if (found.intlZone && cursor.separator(':')) {
      found.intlNet = cursor.number();
      if (found.intlNet && cursor.separator('/')) found.intlNode = cursor.number();
    }
  }
  at = text.find(kludge::msgid);
  if (at != std::string_view::npos) {
    KludgeCursor cursor(text, at);
    std::optional<std::uint16_t> zone = cursor.number();
    // Only a zone followed by a colon counts: "2/3" leaves msgidZone empty.
    if (zone && cursor.separator(':')) found.msgidZone = zone;
  }
  at = text.find(kludge::fmpt);
  if (at != std::string_view::npos) found.fromPoint = KludgeCursor(text, at).number();
  return found;
}

}  // namespace orv

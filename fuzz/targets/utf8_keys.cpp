// Keys as orvconf reads them from a UTF-8 terminal. The input is what the terminal sends. Each
// character is decoded as curses decodes it in a UTF-8 locale and handed on as orvconf does: ASCII
// as it is, other characters as their code page 437 byte (which shows as that same character),
// or refused. The keys are then typed into an upper-case prompt field of 40 positions (and into
// a mixed-case one): the text never grows past the field and holds only code page 437 bytes
// that were typed or converted from them.
#include <clocale>
#include <cwchar>
#include <deque>

#include "support/fuzz_support.h"
#include "tui/cp437.h"
#include "tui/desktop.h"
#include "tui/form.h"
#include "tui/keys.h"
#include "tui/virtual_screen.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

// Hands out the keys, then Enter for ever.
class KeyQueueScreen : public tui::VirtualScreen {
 public:
  explicit KeyQueueScreen(std::deque<int> keys) : keys_(std::move(keys)) {}
  int readKey(int) override {
    if (keys_.empty()) return tui::KeyEnter;
    int key = keys_.front();
    keys_.pop_front();
    return key;
  }

 private:
  std::deque<int> keys_;
};

// The keys of the bytes, decoded with the C library as curses does (an invalid byte is skipped).
std::deque<int> typedKeys(std::string_view bytes) {
  std::deque<int> keys;
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < bytes.size()) {
    wchar_t ch = 0;
    std::size_t used = std::mbrtowc(&ch, bytes.data() + at, bytes.size() - at, &state);
    if (used == static_cast<std::size_t>(-1) || used == static_cast<std::size_t>(-2)) {
      state = {};
      ++at;
      continue;
    }
    at += used == 0 ? 1 : used;
    std::optional<std::uint8_t> byte = tui::unicodeToCp437(static_cast<char32_t>(ch));
    if (!byte) continue;  // refused with a beep
    if (static_cast<char32_t>(ch) >= 0x80) FUZZ_CHECK(tui::cp437ToUnicode(*byte) == static_cast<char32_t>(ch));
    keys.push_back(*byte);
  }
  return keys;
}

void typeInto(std::string_view mask, const std::deque<int>& keys) {
  KeyQueueScreen screen(keys);
  tui::Desktop desktop(screen);
  tui::ScopedWindow window(desktop, {10, 5, 15, 75});
  FUZZ_CHECK(static_cast<bool>(window));
  std::string value = "START";
  tui::prompt(desktop, *window, 2, 3, mask, value, 0x70, 0x1F);
  FUZZ_CHECK(value.size() <= 40);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::deque<int> keys = typedKeys(asText(std::span(data, size)));
  typeInto("!U!" + std::string(40, '?'), keys);
  typeInto(std::string(40, '?'), keys);
  return 0;
}

// "Product codes": the ten type 2+ packet product codes, typed in hexadecimal.
#include <cstdio>

#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

void runProductCodeForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  std::array<std::string, 10> codes;
  for (size_t i = 0; i < codes.size(); ++i) {
    // A code of 0 shows as an empty field; any other code shows as two upper-case hex digits, for
    // example 0x1A as "1A".
    codes[i] = config.productCodes[i] == 0 ? std::string() : strprintf("%2.2X", config.productCodes[i]);
  }
  {
    FormWindow form(session, {4, 1, 19, 70, 8, 20, 16, 41, "[Product Codes]"});
    for (int i = 0; i < 10; ++i) {
      form.field({.row = 1 + i % 5, .col = i < 5 ? 2 : 12, .value = &codes[static_cast<size_t>(i)], .mask = "XXXX",
                  .conversion = tui::CaseConversion::Upper},
                 "Type 2+ product codes (in hex!)");
    }
    form.run();
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    unsigned value = 0;
    std::string text = trimmed(codes[i]);
    // sscanf reads hex digits; an empty field or text that starts with no hex digit leaves the
    // code at 0.
    if (std::sscanf(text.c_str(), "%X", &value) != 1) value = 0;
    // Only the low byte is kept. The four-character mask allows "1234", which stores 0x34.
    config.productCodes[i] = static_cast<uint8_t>(value & 0xFF);
  }
}

}  // namespace orv::editor

/*
 * Edits an area's 60 export addresses as text fields, six pages of ten. The form is rebuilt for
 * each page, and the cursor row carries over from page to page. The texts live in one array for
 * the whole session, so typing survives page changes. Only F10 writes back: every text is parsed,
 * with left-out numbers filled from the area's origin address, and the list is sorted and stripped
 * of repeats before it goes into the record.
 */
#include "editor/area_exports.h"

#include <algorithm>
#include <vector>

#include "editor/area_view.h"
#include "editor/fatal.h"
#include "editor/form_address.h"
#include "editor/key_help.h"
#include "foundation/addresses.h"
#include "foundation/format.h"
#include "tui/form.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// kPageSize times kPages must stay equal to the 60 entries of record.exports, because texts and
// exports share one index.
constexpr int kPageSize = 10;
constexpr int kPages = 6;

struct ExportColours {
  uint8_t border, body, field, edited;
};

ExportColours exportColours(const EditorSession& session) {
  if (session.attrs->monochrome) return {0x70, 0x70, 0x70, 0x0F};
  return {0x1F, 0x18, 0x31, 0x3F};
}

// The area's origin address, or the primary address when it names none.
FidoAddress originOf(const EditorSession& session, const AreaRecord& record) {
  // When the origin number yields an unused address, the primary address in slot 0 takes its
  // place.
  FidoAddress origin = akaAddress(session.config, record.originAka);
  return origin.used() ? origin : session.config.addresses[0];
}

}  // namespace

FidoAddress parseExportText(std::string text, const FidoAddress& origin) {
  FidoAddress address;
  // Text that does not parse gives an unused address, so the entry is dropped when the list is
  // sorted.
  if (!parseFormAddress(text, address.zone, address.net, address.node, address.point)) return {};
  if (address.zone == 0 && address.node != 0) address.zone = origin.zone;
  if (address.net == 0 && address.node != 0) address.net = origin.net;
  // Example with origin 2:280/5: a parse of zone 0, net 0, node 100 becomes 2:280/100, and a parse
  // of only point 3 becomes 2:280/5.3.
  if (address.net == 0 && address.node == 0 && address.point != 0) {
    address.node = origin.node;
    address.net = origin.net;
    address.zone = origin.zone;
  }
  return address;
}

void sortExports(std::array<FidoAddress, 60>& exports) {
  std::sort(exports.begin(), exports.end(), [](const FidoAddress& a, const FidoAddress& b) {
    // Used entries sort before unused ones, so the used ones form one leading run.
    if (a.used() != b.used()) return a.used();
    return a < b;
  });
  auto usedEnd = std::find_if(exports.begin(), exports.end(), [](const FidoAddress& a) { return !a.used(); });
  // std::unique runs only over the used run, so the repeated unused entries are not involved. The
  // slots it leaves behind hold unspecified values, and the fill clears them.
  auto last = std::unique(exports.begin(), usedEnd);
  std::fill(last, exports.end(), FidoAddress{});
}

bool editExports(EditorSession& session, AreaRecord& record) {
  ExportColours colours = exportColours(session);
  ScopedWindow window(session.desktop, {8, 40, 19, 67, Border::Single, colours.border, colours.body});
  if (!window) kitFailure(session.desktop);
  std::array<std::string, kPageSize * kPages> texts;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (record.exports[i].used()) texts[i] = formatAddress(record.exports[i]);
  }
  int page = 0;
  int field = 0;
  int endKey = 0;
  for (;;) {
    showKeyHelp(session, {{"", "Export Addresses:  "}, {"F10 ", "Save  "}, {"Esc ", "Abort  "}, {" PgUp PgDn", ""}});
    window->clear();
    window->setTitle(strprintf("[Exports - %d]", page + 1), TitlePlace::Centre, colours.border);
    Form form(session.desktop, *window, colours.field, colours.edited);
    form.setValidateOnEscape(false);
    for (int i = 0; i < kPageSize; ++i) {
      if (!form.addField({.row = i, .col = 0, .value = &texts[static_cast<std::size_t>(page * kPageSize + i)],
                          .mask = std::string(25, 'T')})) {
        kitFailure(session.desktop);
      }
    }
    int next = page;
    // Only the paging keys set next. Any other key that ends the form leaves next equal to page,
    // so the same page is drawn again.
    form.setKeyHook([&](int key) {
      switch (key) {
        case KeyPgUp: next = std::max(0, page - 1); return HookResult::EndForm;
        case KeyPgDn: next = std::min(kPages - 1, page + 1); return HookResult::EndForm;
        case KeyCtrlHome: next = 0; return HookResult::EndForm;
        case KeyCtrlEnd: next = kPages - 1; return HookResult::EndForm;
        default: return HookResult::NotHandled;
      }
    });
    endKey = form.run(field);
    // The field index is reused on the next page, keeping the cursor on the same row.
    field = form.currentField();
    if (endKey == KeyEsc || endKey == KeyF10 || endKey == KeyTimeout) break;
    page = next;
  }
  if (endKey == KeyTimeout) kitFailure(session.desktop);
  if (endKey != KeyF10) return false;
  FidoAddress origin = originOf(session, record);
  // All 60 texts are parsed, untouched ones included, so blank fields become unused entries.
  for (std::size_t i = 0; i < texts.size(); ++i) record.exports[i] = parseExportText(texts[i], origin);
  sortExports(record.exports);
  return true;
}

}  // namespace orv::editor

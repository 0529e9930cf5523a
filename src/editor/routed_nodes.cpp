// The routed nodes of one pack route: 40 patterns, ten to a page. Esc and F10 both keep what
// was typed; the patterns come back read, and sorted in the order the router expects.
#include <algorithm>

#include "editor/fatal.h"
#include "editor/pack_routing.h"
#include "foundation/format.h"
#include "tui/form.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// Four pages of ten fields give one text for each of the 40 routed patterns.
constexpr int kPerPage = 10;
constexpr int kPages = 4;

}  // namespace

void editRoutedNodes(EditorSession& session, PackRoute& route) {
  const AttributeSet& attrs = *session.attrs;
  std::array<std::string, kPerPage * kPages> texts;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A zone of 0 marks an unused pattern, which starts as an empty field.
    if (route.routed[i].zone != 0) texts[i] = formatPattern(route.routed[i]);
  }
  {
    // The window belongs to this block, so it is closed before the texts are parsed back into the
    // route.
    ScopedWindow window(session.desktop, {6, 40, 19, 67, Border::Single, attrs.promptBorder, attrs.promptBody});
    if (!window) kitFailure(session.desktop);
    int page = 0, field = 0;
    for (;;) {
      window->setTitle(strprintf("[Routed Nodes - %u]", static_cast<unsigned>(page + 1)), TitlePlace::Centre,
                       attrs.listTitle);
      // A form is built again for each page, bound to that page's ten strings. Text typed on one
      // page therefore survives a page turn.
      Form form(session.desktop, *window, attrs.promptBody, attrs.editedField);
      for (int i = 0; i < kPerPage; ++i) {
        if (!form.addField({.row = 1 + i, .col = 1, .value = &texts[static_cast<size_t>(page * kPerPage + i)],
                            .mask = std::string(23, '?'), .conversion = CaseConversion::Mixed})) {
          kitFailure(session.desktop);
        }
      }
      // The page keys end the form so that the loop can rebuild it on another page.
      form.setKeyHook([](int key) {
        bool turnsPage = key == KeyPgUp || key == KeyPgDn || key == KeyCtrlHome || key == KeyCtrlEnd;
        return turnsPage ? HookResult::EndForm : HookResult::NotHandled;
      });
      session.desktop.showCursor(true);
      int key = form.run(field);
      session.desktop.showCursor(false);
      if (key == KeyTimeout) kitFailure(session.desktop);
      if (key == KeyEsc || key == KeyF10) break;
      // The cursor's field index is kept for the next run, so PgDn from the third field starts on
      // the third field of the next page.
      field = form.currentField();
      if (key == KeyPgUp) page = std::max(0, page - 1);
      if (key == KeyPgDn) page = std::min(kPages - 1, page + 1);
      if (key == KeyCtrlHome) page = 0;
      if (key == KeyCtrlEnd) page = kPages - 1;
    }
  }
  // Every field is parsed again, including untouched ones. An empty field becomes a zero-zone
  // pattern, which patternBefore places last. stable_sort keeps equal patterns in the order they
  // were typed.
  for (size_t i = 0; i < texts.size(); ++i) route.routed[i] = parsePattern(texts[i], session.config.addresses[0]);
  std::stable_sort(route.routed.begin(), route.routed.end(), patternBefore);
}

}  // namespace orv::editor

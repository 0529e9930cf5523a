// The pack routing list: 32 via nodes in two columns, chosen by digit or letter, with insert,
// delete, save (F10) and abort (Esc). Changes go to a copy until F10.
#include "editor/pack_routing.h"

#include <algorithm>
#include <cctype>

#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/form_address.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "tui/form.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// Route r lies in the left column for r < 16 and in the right column from 16 to 31.
constexpr int kRoutes = 32;
constexpr int kPerColumn = 16;
constexpr int kViaWidth = 25;

// Zone 0 marks an empty route, shown as a blank line.
std::string viaText(const FidoAddress& via) {
  if (via.zone == 0) return {};
  return strprintf("%u:%u/%u.%u", via.zone, via.net, via.node, via.point);
}

class PackRoutingEditor {
 public:
  // Works on a copy of session.config.packRoutes, and texts_ holds each route's via node as
  // editable text.
  explicit PackRoutingEditor(EditorSession& session) : session_(session), routes_(session.config.packRoutes) {
    for (int i = 0; i < kRoutes; ++i) texts_[i] = viaText(routes_[i].via);
  }

  void run() {
    ScopedWindow window(session_.desktop, {2, 0, 21, kScreenCols - 1, Border::Single, session_.attrs->formBorder,
                                           session_.attrs->formBody});
    if (!window) kitFailure(session_.desktop);
    // Valid only while run() is active; drawLine and editVia draw through it.
    window_ = window.get();
    window_->setTitle("[Pack Routing]", TitlePlace::Centre, session_.attrs->formTitle);
    window_->print(0, 6, "Pack Via Nodes", session_.attrs->fieldLabel);
    window_->print(0, 41, "Pack Via Nodes", session_.attrs->fieldLabel);
    for (int i = 0; i < kRoutes; ++i) drawLine(i, false);
    showKeys();
    for (;;) {
      // The highlight is drawn before the key is read and removed after it, so that after
      // handleKey moves the selection only one line is lit.
      drawLine(selected_, true);
      int key = session_.desktop.readKey();
      drawLine(selected_, false);
      if (key == KeyF10) {
        // The copy goes back into the configuration only here; Esc with discard drops it.
        session_.config.packRoutes = routes_;
        return;
      }
      if (key == KeyEsc) {
        if (askDiscardOrRedo(session_)) return;
        continue;
      }
      handleKey(key);
    }
  }

 private:
  // Both columns start at row 2: route 0 and route 16 share row 2, route 17 is on row 3.
  static int lineRow(int route) { return 2 + route % kPerColumn; }
  static int selectorCol(int route) { return route < kPerColumn ? 1 : 36; }
  static int viaCol(int route) { return route < kPerColumn ? 6 : 41; }

  void showKeys() {
    Window* status = session_.statusWindow;
    if (status == nullptr) return;
    status->clearToEndOfLine(0, 0);
    static constexpr const char* parts[] = {"Number/Letter", " Select", "  Ins", " Insert Before", "  Del", " Delete",
                                            "  F10", " Save", "  Esc", " Abort"};
    int col = 1;
    bool keyName = true;
    // Key names and their descriptions alternate attributes, and each part starts where the
    // previous one ended.
    for (const char* part : parts) {
      status->print(0, col, part, keyName ? kStatusAttr : kStatusTextAttr);
      col += static_cast<int>(std::string_view(part).size());
      keyName = !keyName;
    }
  }

  void drawLine(int route, bool highlighted) {
    // Routes 0 to 8 show " 1" to " 9"; routes 9 to 31 show " A" to " W", for example route 31 is
    // 'A' + 22.
    std::string selector = route < 9 ? strprintf("%2u", static_cast<unsigned>(route + 1))
                                     : std::string(" ") + static_cast<char>('A' + route - 9);
    int row = lineRow(route);
    const AttributeSet& attrs = *session_.attrs;
    window_->print(row, selectorCol(route), selector, highlighted ? attrs.selectionBar : attrs.listNumber);
    window_->print(row, selectorCol(route) + 2, "   ");
    // Cut or padded to exactly 25 characters, so old text is overwritten.
    std::string shown = texts_[route].substr(0, kViaWidth);
    shown.resize(kViaWidth, ' ');
    window_->print(row, viaCol(route), shown, attrs.field);
    if (highlighted) session_.desktop.moveCursor(window_->screenRow(row), window_->screenCol(selectorCol(route)));
  }

  void handleKey(int key) {
    // std::toupper is called only for values in the byte range; other key codes give 0.
    int upper = key >= 0 && key < 256 ? std::toupper(key) : 0;
    if (key >= '1' && key <= '9') {
      selected_ = key - '1';
      editVia(selected_ + 1);
    } else if (upper >= 'A' && upper <= 'W') {
      selected_ = 9 + (upper - 'A');
      editVia(selected_ + 1);
    } else {
      switch (key) {
        case KeyEnter: editVia(selected_ + 1); break;
        case KeyHome: selected_ = 0; break;
        case KeyEnd: selected_ = kRoutes - 1; break;
        case KeyUp:
        case KeyShiftTab: selected_ = (selected_ + kRoutes - 1) % kRoutes; break;
        case KeyDown:
        case KeyTab: selected_ = (selected_ + 1) % kRoutes; break;
        // Right goes from a left-column route to the same row on the right (3 to 19), from the
        // right column to the next row on the left (19 to 4), and from 31 to 0. Left reverses
        // this: 4 to 19, 16 to 0, 0 to 31.
        case KeyRight: selected_ = selected_ == 31 ? 0 : selected_ > 15 ? selected_ - 15 : selected_ + 16; break;
        case KeyLeft: selected_ = selected_ == 0 ? 31 : selected_ > 15 ? selected_ - 16 : selected_ + 15; break;
        case KeyIns: insertBefore(); break;
        case KeyDel: deleteSelected(); break;
        default: break;
      }
    }
  }

  void insertBefore() {
    // The last slot has nothing after it to shift.
    if (selected_ == kRoutes - 1) {
      showError(session_, "Can't insert item here!");
      return;
    }
    // The shift drops the last route, so it has to be empty.
    if (routes_[kRoutes - 1].via.zone != 0) {
      showError(session_, "No room for insertion!");
      return;
    }
    // Routes and texts shift together, so texts_[i] keeps describing routes_[i].
    std::move_backward(routes_.begin() + selected_, routes_.end() - 1, routes_.end());
    std::move_backward(texts_.begin() + selected_, texts_.end() - 1, texts_.end());
    routes_[selected_] = PackRoute{};
    texts_[selected_].clear();
    // Every line from the selection down moved, so all of them are redrawn.
    for (int i = selected_; i < kRoutes; ++i) drawLine(i, false);
  }

  void deleteSelected() {
    Answer sure = askYesNo(session_, {"Are you sure you want to", "delete this entry?  [y/N]"}, false, {7, 25, 12, 55}, false);
    if (sure != Answer::Yes) return;
    // Routes after the selection move up one, and the freed last slot is emptied.
    std::move(routes_.begin() + selected_ + 1, routes_.end(), routes_.begin() + selected_);
    std::move(texts_.begin() + selected_ + 1, texts_.end(), texts_.begin() + selected_);
    routes_[kRoutes - 1] = PackRoute{};
    texts_[kRoutes - 1].clear();
    for (int i = selected_; i < kRoutes; ++i) drawLine(i, false);
  }

  // Edits the via node of route `number` (1-based) on its line; a via node with a zone opens
  // its routed nodes, one without a zone clears the whole route.
  void editVia(int number) {
    int route = number - 1;
    std::string& text = texts_[route];
    {
      Form form(session_.desktop, *window_, session_.attrs->field, session_.attrs->editedField);
      if (!form.addField({.row = lineRow(route), .col = viaCol(route), .value = &text, .mask = std::string(kViaWidth, 'T')})) {
        kitFailure(session_.desktop);
      }
      // Enter ends the edit of this one field.
      form.setKeyHook([](int key) { return key == KeyEnter ? HookResult::EndForm : HookResult::NotHandled; });
      session_.desktop.showCursor(true);
      int key = form.run();
      session_.desktop.showCursor(false);
      if (key == KeyTimeout) kitFailure(session_.desktop);
    }
    PackRoute& entry = routes_[route];
    FidoAddress& via = entry.via;
    // Parsed straight into the route's via node; its zone decides what happens next.
    parseFormAddress(text, via.zone, via.net, via.node, via.point);
    if (via.zone != 0) {
      editRoutedNodes(session_, entry);
      // The text is rewritten from the parsed address, so the line shows it in one format.
      text = viaText(via);
    } else {
      // A via node without a zone empties the whole route, its routed nodes too.
      entry = PackRoute{};
      text.clear();
    }
    drawLine(route, false);
  }

  EditorSession& session_;
  std::array<PackRoute, kRoutes> routes_;
  std::array<std::string, kRoutes> texts_;
  Window* window_ = nullptr;
  int selected_ = 0;
};

}  // namespace

// The editor is a temporary: its copy of the routes lives only as long as run().
void runPackRouting(EditorSession& session) { PackRoutingEditor(session).run(); }

}  // namespace orv::editor

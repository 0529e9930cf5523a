/*
 * Runs the node export manager. It opens a backdrop and a bordered window, loads the list and
 * shows one node at a time, with `current` the iterator every action reads and moves. Edits go
 * through editNode and then reposition the node by address. Adding edits a fresh record and
 * inserts it only if it got an unused address. When run() returns, the list is saved if `modified`
 * is still set, and a failed allocation anywhere ends in fatal error 3.
 */
#include "editor/node_manager.h"

#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/form_address.h"
#include "editor/key_help.h"
#include "editor/list_navigation.h"
#include "editor/node_form.h"
#include "editor/node_list.h"
#include "editor/node_view.h"
#include "editor/prompts.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

constexpr uint8_t kBackdropAttr = 0x22;

struct NodeManager {
  EditorSession& session;
  Window& window;
  NodeList& nodes;
  // Always names an entry of `nodes`: remove, reposition and insert each return one.
  NodeList::Iterator current;

  void showKeys() {
    showKeyHelp(session, {{"F1", " Edit"},
                          {"  F2", " Find"},
                          {"  F4", " Browse"},
                          {"  Ins", " Add"},
                          {"  Del", " Delete"},
                          {"  F10", " Save"},
                          {"  PgUp/PgDn", ""}});
  }

  void edit() {
    editNode(session, window, nodes, current, *current);
    // The edit may have changed the address, so the node moves to its ordered place and `current`
    // follows it.
    current = nodes.reposition(current);
  }

  void find() {
    std::string text;
    if (!askInWindow(session, 9, 23, 15, 57, "Specify Full Node Number:", "!U!" + std::string(23, '?'), text)) return;
    FidoAddress wanted;
    parseFormAddress(text, wanted.zone, wanted.net, wanted.node, wanted.point);
    // A match becomes current; otherwise the shown node stays.
    auto found = nodes.findAddress(wanted, nodes.end());
    if (found != nodes.end()) current = found;
  }

  void browse() {
    std::vector<std::string> lines;
    for (const NodeRecord& node : nodes.entries()) {
      char status = node.status == nodeStatus::hold ? 'H' : node.status == nodeStatus::crash ? 'C' : 'N';
      lines.push_back(strprintf("%-22s  %c  %-26s  %s", formatAddress(node.address).c_str(), status,
                                fieldText(node.groups).c_str(), (node.nodeFlags & nodeFlag::autoAdded) != 0 ? "[A]" : ""));
    }
    // The list opens on the current node's index, and a choice is turned back into an iterator by
    // the same count.
    int chosen = pickFromList(session, {.top = 3, .left = 9, .bottom = 20, .right = 70}, lines,
                              static_cast<int>(std::distance(nodes.begin(), current)));
    if (chosen >= 0) current = std::next(nodes.begin(), chosen);
  }

  void add() {
    // The first Ins fills the placeholder in place, since it is already in the list.
    if (nodes.onlyPlaceholder()) {
      current = nodes.begin();
      editNode(session, window, nodes, current, *current);
      return;
    }
    NodeRecord fresh;
    drawNode(session, window, fresh);
    // Edited with `self` at end(), so every listed node counts as a duplicate. A discarded edit
    // leaves `fresh` without an address, and nothing is inserted.
    editNode(session, window, nodes, nodes.end(), fresh);
    if (!fresh.address.used()) return;
    if (nodes.findAddress(fresh.address, nodes.end()) != nodes.end()) {
      showError(session, "Node number already defined!");
      return;
    }
    // The new node becomes the one shown.
    current = nodes.insertInAddressOrder(fresh);
    nodes.modified = true;
  }

  void remove() {
    // The placeholder cannot be deleted.
    if (nodes.onlyPlaceholder()) return;
    Answer sure = askYesNo(session, {"Are you sure you want to", "delete this entry?  [y/N]"}, false, {7, 25, 12, 55}, false);
    if (sure != Answer::Yes) return;
    current = nodes.remove(current);
    nodes.modified = true;
  }

  // Runs until F10, or Esc answered with discard.
  void run() {
    for (;;) {
      drawNode(session, window, *current);
      showKeys();
      int key = session.desktop.readKey();
      // Keys moveThroughList uses only move `current`; the loop top redraws.
      if (moveThroughList(key, nodes, current, false)) continue;
      switch (key) {
        case KeyF1: edit(); break;
        case KeyF2: find(); break;
        case KeyF4: browse(); break;
        case KeyIns: add(); break;
        case KeyDel: remove(); break;
        case KeyEsc:
          if (askDiscardOrRedo(session)) {
            // Cleared so runNodeManager writes nothing.
            nodes.modified = false;
            return;
          }
          break;
        // F10 keeps `modified`, so a save follows only when something changed.
        case KeyF10: return;
        default: break;
      }
    }
  }
};

}  // namespace

void runNodeManager(EditorSession& session) {
  const AttributeSet& attrs = *session.attrs;
  try {
    ScopedWindow backdrop(session.desktop, {6, 4, 19, 77, Border::None, kBackdropAttr, kBackdropAttr});
    ScopedWindow window(session.desktop, {5, 5, 17, 70, Border::Single, attrs.formBorder, attrs.formBody});
    // Either window failing to open is fatal.
    if (!backdrop || !window) kitFailure(session.desktop);
    window->setTitle("[Node Export Manager]", TitlePlace::Centre, attrs.formTitle);
    NodeList nodes;
    loadNodes(session, nodes);
    drawNodeLabels(session, *window);
    NodeManager manager{session, *window, nodes, nodes.begin()};
    manager.run();
    clearStatusLine(session);
    // Saving follows the closing of the status line, and the windows close after it at the end of
    // the try block.
    if (nodes.modified) saveNodes(session, nodes);
  } catch (const std::bad_alloc&) {
    editorFatalError(session.desktop, 3);
  }
}

}  // namespace orv::editor

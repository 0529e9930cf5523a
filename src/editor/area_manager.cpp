/*
 * Runs the echo area manager: runAreaManager loads the areas, then AreaManager loops, drawing the
 * area at `current` and passing keys to edit, find, global edit, browse, add and delete. Each
 * action must leave `current` pointing into the list, since every pass dereferences it. On
 * leaving, the list's modified flag decides whether the list is saved.
 */
#include "editor/area_manager.h"

#include <new>

#include "editor/area_browse.h"
#include "editor/area_find.h"
#include "editor/area_form.h"
#include "editor/area_global_edit.h"
#include "editor/area_list.h"
#include "editor/area_storage.h"
#include "editor/area_view.h"
#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/key_help.h"
#include "editor/list_navigation.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

struct AreaManager {
  EditorSession& session;
  Window& window;
  AreaList& areas;
  AreaList::Iterator current;

  void showKeys() {
    showKeyHelp(session, {{"F1", " Edit"},
                          {"  F2", " Find"},
                          {"  F3", " Global"},
                          {"  F4", " Browse"},
                          {"  Ins", " Add"},
                          {"  Del", " Delete"},
                          {"  F10", " Save"}});
  }

  void edit() {
    editArea(session, window, areas, current, current->record);
    // The edit may have changed the name, and reposition erases and reinserts the entry, so the
    // iterator it returns replaces the old one.
    current = areas.reposition(current);
  }

  void add() {
    if (areas.onlyPlaceholder()) {
      // The placeholder itself is edited in place, so the first area added does not sit beside an
      // empty entry.
      current = areas.begin();
      editArea(session, window, areas, current, current->record);
      return;
    }
    AreaRecord fresh = newAreaRecord(session.config);
    // The fresh record is edited outside the list, with end() as its position, and is inserted
    // only when it got a name.
    editArea(session, window, areas, areas.end(), fresh);
    if (isBlank(areaName(fresh))) return;
    current = areas.insertInNameOrder({fresh, std::nullopt});
    areas.modified = true;
  }

  void remove(bool confirm) {
    // The placeholder has nothing to delete.
    if (areas.onlyPlaceholder()) return;
    // Only an explicit Yes deletes; any other answer leaves the area.
    if (confirm && askYesNo(session, {"Are you sure you want to", "delete this area?  [y/N]"}, false, {7, 25, 12, 55},
                            false) != Answer::Yes) {
      return;
    }
    current = areas.remove(current);
    areas.modified = true;
  }

  // Runs until F10, or Esc answered with discard (true).
  bool run() {
    for (;;) {
      drawArea(session, window, current->record);
      showKeys();
      int key = session.desktop.readKey();
      // moveThroughList handles navigation keys entirely by moving `current`; all other keys fall
      // through to the switch.
      if (moveThroughList(key, areas, current, true)) continue;
      switch (key) {
        case KeyF1: edit(); break;
        case KeyF2: findArea(session, areas, current); break;
        case KeyF3: runGlobalEdit(session, areas); break;
        case KeyF4: browseAreas(session, areas, current); break;
        case KeyIns: add(); break;
        case KeyDel: remove(true); break;
        case KeyEsc:
          // Edits already made stay in the list; clearing modified keeps them from being saved.
          if (askDiscardOrRedo(session)) {
            areas.modified = false;
            return true;
          }
          break;
        case KeyF10: return false;
        default: break;
      }
    }
  }
};

}  // namespace

void runAreaManager(EditorSession& session) {
  const AttributeSet& attrs = *session.attrs;
  try {
    ScopedWindow window(session.desktop, {2, 0, 20, 79, Border::Single, attrs.formBorder, attrs.formBody});
    if (!window) kitFailure(session.desktop);
    window->setTitle("[Echo Area Manager]", TitlePlace::Centre, attrs.formTitle);
    AreaList areas(session.config);
    loadAreas(session, areas, true);
    // What was read, written back when nothing was changed (or the changes were discarded) but
    // the index is missing: the index is made, the discarded changes are not.
    const AreaList asLoaded = areas;
    drawAreaLabels(session, *window);
    AreaManager manager{session, *window, areas, areas.begin()};
    manager.run();
    clearStatusLine(session);
    if (areas.modified) {
      saveAreas(session, areas);
    } else if (!isRegularFile(resolvePath(session.configDirectory + "ORVEX.AX"))) {
      saveAreas(session, asLoaded);
    }
  } catch (const std::bad_alloc&) {
    // Running out of memory anywhere inside, including while copying the list, is reported through
    // editorFatalError with code 3.
    editorFatalError(session.desktop, 3);
  }
}

}  // namespace orv::editor

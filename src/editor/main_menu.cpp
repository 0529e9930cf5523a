/*
 * Builds and runs the main menu and its two submenus, General and Import/Export. addEntries puts
 * the entries on consecutive rows with tags counting from 1, gives each one a help line, and asks
 * a callback for the action of each index; subMenuSpec gives both submenus the same look. Choosing
 * an entry runs the action that the callback returned for its index. The main menu's last entry
 * gets no action and ends the menu. A negative result from a menu run that is not Esc counts as a
 * fatal kit failure.
 */
#include "editor/main_menu.h"

#include <new>

#include "editor/area_manager.h"
#include "editor/areas_bbs_import.h"
#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/general_forms.h"
#include "editor/node_manager.h"
#include "editor/pack_routing.h"
#include "editor/reports.h"
#include "tui/menu.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// An entry's label, the hot key that chooses it, and the help line shown for it.
struct Entry {
  const char* text;
  char hotKey;
  const char* help;
};

// Adds the entries on consecutive rows. The entry at `leaveIndex` has no action: it ends the menu.
void addEntries(EditorSession& session, Menu& menu, std::initializer_list<Entry> entries,
                const std::function<std::function<void()>(int index)>& actionFor, int leaveIndex = -1) {
  int index = 0;
  for (const Entry& entry : entries) {
    // Tags count from 1, which is what the specs' initialTag of 1 refers to, so the first entry
    // starts out selected.
    MenuItem item{.row = index, .col = 1, .text = entry.text, .hotKey = entry.hotKey, .tag = index + 1};
    std::string help = entry.help;
    item.help = [&session, help] { showHelpLine(session, help); };
    // With the default leaveIndex of -1, every entry gets an action.
    if (index != leaveIndex) item.action = actionFor(index);
    menu.addItem(std::move(item));
    ++index;
  }
}

MenuSpec subMenuSpec(int top, int left, int bottom, int right, const char* title, int barWidth) {
  return {.window = {top, left, bottom, right, Border::Single, menu_attr::subBorder, menu_attr::body},
          .title = title,
          .titleAttr = menu_attr::title,
          .textAttr = menu_attr::body,
          .hotAttr = menu_attr::hotLetter,
          .unselectableAttr = menu_attr::unselectable,
          .barAttr = menu_attr::subBar,
          .barWidth = barWidth,
          .initialTag = 1};
}

// Runs a menu until Esc; any other failure of the kit is fatal.
void runSubMenu(EditorSession& session, Menu& menu) {
  if (menu.run() < 0 && session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
}

void runGeneralMenu(EditorSession& session) {
  Menu menu(session.desktop, subMenuSpec(9, 40, 16, 59, "[GENERAL]", 18));
  addEntries(session, menu,
             {{"System addresses", 'S', "Primary node number and AKAs"},
              {"Domain names", 'D', "Names of the domains to which you belong"},
              {"suBdirectories", 'B', "Subdirectories and message boards"},
              {"Ambrel options", 'A', "Options for Ambrel"},
              {"Product codes", 'P', "Type 2+ Product codes"},
              {"Other parameters", 'O', "Miscellaneous parameters"}},
             [&session](int index) -> std::function<void()> {
               // This table must stay in the order of the entries above; for example index 2,
               // "suBdirectories", runs runDirectoryForm.
               static constexpr void (*forms[])(EditorSession&) = {runAddressForm,     runDomainForm,
                                                                   runDirectoryForm,   runAmbrelForm,
                                                                   runProductCodeForm, runOtherParametersForm};
               auto form = forms[index];
               return [&session, form] { form(session); };
             });
  runSubMenu(session, menu);
}

void runImportExportMenu(EditorSession& session) {
  Menu menu(session.desktop, subMenuSpec(11, 39, 17, 64, "[IMPORT/EXPORT]", 21));
  addEntries(session, menu,
             {{"Import Areas.Bbs", 'I', "Import echo configuration from AREAS.BBS"},
              {"export Areas config", 'A', "Export echo configuration to file"},
              {"Create Areas.Bbs file", 'C', "Create an Areas.Bbs type file"},
              {"export Groups list", 'G', "Export echos configuration according to group"},
              {"export Nodes config", 'N', "Export node configuration"}},
             [&session](int index) -> std::function<void()> {
               static constexpr void (*actions[])(EditorSession&) = {runAreasBbsImport, runEchoAreaReport,
                                                                     runAreasBbsExport, runGroupReport, runNodeReport};
               auto action = actions[index];
               // An allocation failure during an import or export is fatal error 3; other
               // exceptions pass on through.
               return [&session, action] {
                 try {
                   action(session);
                 } catch (const std::bad_alloc&) {
                   editorFatalError(session.desktop, 3);
                 }
               };
             });
  runSubMenu(session, menu);
}

}  // namespace

void runMainMenu(EditorSession& session) {
  MenuSpec layout{.window = {5, 5, 14, 30, Border::Single, menu_attr::mainBorder, menu_attr::body},
                .title = "[MAIN]",
                .titleAttr = menu_attr::title,
                .textAttr = menu_attr::body,
                .hotAttr = menu_attr::hotLetter,
                .unselectableAttr = menu_attr::unselectable,
                .barAttr = menu_attr::mainBar,
                .barWidth = 30,
                .initialTag = 1};
  Menu menu(session.desktop, layout);
  addEntries(session, menu,
             {{"General configuration", 'G', "Specify general system information"},
              {"Compression programs", 'C', "Programs to use for packet compression"},
              {"Decompression programs", 'D', "Arguments to use with decompression programs"},
              {"Echo areas", 'E', "Echo area configuration"},
              {"Node export manager", 'N', "Specify information for other systems"},
              {"Pack routing", 'P', "Default routing for the PACK command"},
              {"Import/export", 'I', "Import and/or export configuration information"},
              {"eXit to DOS", 'X', "Terminate program and return to DOS"}},
             [&session](int index) -> std::function<void()> {
               // These indexes follow the entry order above. Index 7 gets an empty action and is
               // also passed as the leave index.
               if (index == 0) return [&session] { runGeneralMenu(session); };
               if (index == 3) return [&session] { runAreaManager(session); };
               if (index == 4) return [&session] { runNodeManager(session); };
               if (index == 1) return [&session] { runCompressionForm(session); };
               if (index == 2) return [&session] { runDecompressionForm(session); };
               if (index == 5) return [&session] { runPackRouting(session); };
               if (index == 6) return [&session] { runImportExportMenu(session); };
               return {};
             },
             7);  // "eXit to DOS"
  // Esc leaves the main menu normally; any other negative result is fatal.
  if (menu.run() < 0 && session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
}

}  // namespace orv::editor

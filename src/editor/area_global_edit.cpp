/*
 * Offers a Global Edit menu of nine changes that apply to every area in chosen groups. Each item
 * first asks for its own value; when that is given, apply asks for the groups, runs the change
 * through the group helpers, shows how many records changed, and marks the list modified only when
 * that count is not zero. Esc at any question ends the item with nothing changed.
 */
#include "editor/area_global_edit.h"

#include <functional>
#include <optional>

#include "editor/area_pickers.h"
#include "editor/dialogs.h"
#include "editor/export_prompts.h"
#include "editor/fatal.h"
#include "editor/form_address.h"
#include "editor/form_window.h"
#include "editor/global_edit_changes.h"
#include "editor/prompts.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "tui/form.h"
#include "tui/menu.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

constexpr int kAddressWidth = 20;
constexpr int kOriginLineWidth = 60;  // what an area's origin line holds

struct GlobalEdit {
  EditorSession& session;
  AreaList& areas;

  // The question in the prompt window of the items; false on Esc.
  bool ask(const std::string& question, const std::string& mask, std::string& answer, int left = 10, int right = 60) {
    return askInWindow(session, 15, left, 20, right, question, mask, answer);
  }

  // A node typed in full or in part, completed from the primary address.
  std::optional<FidoAddress> readNode(std::string text) {
    // Starts from the primary address, so numbers the parse leaves alone keep the primary's
    // values. An unparsable or unused result gives nullopt.
    FidoAddress node = session.config.addresses[0];
    if (!parseFormAddress(text, node.zone, node.net, node.node, node.point) || !node.used()) return std::nullopt;
    return node;
  }

  std::optional<FidoAddress> askNode(const std::string& question) {
    std::string answer;
    if (!ask(question, std::string(kAddressWidth, '?'), answer)) return std::nullopt;
    // Esc and an unusable address both give nullopt, so the caller treats them alike.
    return readNode(answer);
  }

  // A number up to `highest`; a larger one is refused with `tooLarge` and asked again.
  std::optional<unsigned> askNumber(const std::string& question, const std::string& mask, unsigned long highest,
                                    const char* tooLarge) {
    for (;;) {
      std::string answer;
      if (!ask(question, mask, answer)) return std::nullopt;
      unsigned long number = fieldNumber(answer);
      // A value within range ends the loop. A larger one shows the error and asks again.
      if (number <= highest) return static_cast<unsigned>(number);
      showError(session, tooLarge);
    }
  }

  // Asks for the groups, applies the change and shows how many records changed.
  void apply(const std::function<unsigned(const std::string& groups)>& change) {
    std::string groups = askGroups(session);
    // An empty answer, including Esc, ends the item without changing anything.
    if (groups.empty()) return;
    unsigned count = change(groups);
    showCountBox(session, {15, 20, 19, 60}, {strprintf("%u records changed", count)});
    // A run that changes nothing leaves the modified flag as it was.
    if (count != 0) areas.modified = true;
  }

  void addNode() {
    if (auto node = askNode("Specify Address to Add:")) {
      apply([&](const std::string& groups) { return addExportInGroups(areas, groups, *node); });
    }
  }

  void deleteNode() {
    if (auto node = askNode("Specify Address to Delete:")) {
      apply([&](const std::string& groups) { return deleteExportInGroups(areas, groups, *node); });
    }
  }

  // Both questions in one window: the node to find, then below it its replacement.
  void replaceNode() {
    const AttributeSet& attrs = *session.attrs;
    std::optional<FidoAddress> from, to;
    {
      ScopedWindow box(session.desktop, {15, 10, 22, 60, Border::Single, attrs.promptBorder, attrs.promptBody});
      if (!box) kitFailure(session.desktop);
      std::string mask(kAddressWidth, '?');
      std::string find, replacement;
      box->print(1, 1, "Specify Address to Find:");
      // Esc at either question leaves without reading the addresses.
      if (!promptIn(*box, 2, mask, find)) return;
      box->print(4, 1, "Specify Replacement Address:");
      if (!promptIn(*box, 5, mask, replacement)) return;
      from = readNode(find);
      to = readNode(replacement);
    }
    // An unusable address on either side ends the item silently, with no error shown.
    if (!from || !to) return;
    apply([&](const std::string& groups) { return replaceExportInGroups(areas, groups, *from, *to); });
  }

  bool promptIn(Window& box, int row, const std::string& mask, std::string& answer) {
    const AttributeSet& attrs = *session.attrs;
    if (prompt(session.desktop, box, row, 3, mask, answer, attrs.promptBody, attrs.editedField)) return true;
    // Only Escape is an expected failure of the prompt. Any other desktop error is fatal.
    if (session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
    return false;
  }

  void originLine() {
    std::string line;
    if (!ask("Specify Origin Line:", std::string(kOriginLineWidth, '?'), line, 5, 75)) return;
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups, [&](AreaRecord& record) { setFieldText(record.originLine, line); });
    });
  }

  void originAddress() {
    // The picker starts on address 1, and Esc sets every chosen area to the primary address.
    std::uint8_t number = pickOriginAka(session, 1).value_or(1);  // Esc: the primary address
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups, [&](AreaRecord& record) { record.originAka = number; });
    });
  }

  void seenBys() {
    // The picker starts with no seen-by addresses chosen, so the result replaces each area's set
    // outright.
    auto chosen = pickSeenBys(session, {});
    if (!chosen) return;
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups, [&](AreaRecord& record) { record.seenByAkas = *chosen; });
    });
  }

  void days() {
    auto number = askNumber("Specify Number of Days to Keep Messages:", "###", 255, "Number of days too large!");
    if (!number) return;
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups, [&](AreaRecord& record) { record.keepDays = static_cast<std::uint8_t>(*number); });
    });
  }

  void messages() {
    auto number = askNumber("Specify Number of Messages to Keep:", "#####", 65535, "Number of messages too large!");
    if (!number) return;
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups,
                            [&](AreaRecord& record) { record.keepMessages = static_cast<std::uint16_t>(*number); });
    });
  }

  void security() {
    std::string answer;
    if (!ask("Specify Security ON (Y) or OFF (N):", "Y", answer)) return;
    // The answer is read with isYes.
    bool on = isYes(answer);
    apply([&](const std::string& groups) {
      return changeInGroups(areas, groups, [&](AreaRecord& record) {
        record.areaFlags = static_cast<std::uint8_t>(on ? record.areaFlags | areaFlag::secure
                                                        : record.areaFlags & ~areaFlag::secure);
      });
    });
  }
};

}  // namespace

void runGlobalEdit(EditorSession& session, AreaList& areas) {
  GlobalEdit edit{session, areas};
  Menu menu(session.desktop, {.window = {3, 6, 13, 23, Border::Single, menu_attr::subBorder, menu_attr::body},
                              .title = "[GLOBAL EDIT]",
                              .titleAttr = menu_attr::title,
                              .textAttr = menu_attr::body,
                              .hotAttr = menu_attr::hotLetter,
                              .unselectableAttr = menu_attr::unselectable,
                              .barAttr = menu_attr::subBar,
                              .barWidth = 16,
                              .initialTag = 1});
  struct Item {
    const char* text;
    char hotKey;
    void (GlobalEdit::*run)();
  };
  // Each tag is the item's row plus one, so initialTag 1 highlights "Add node" first.
  static constexpr Item items[] = {
      {"Add node", 'A', &GlobalEdit::addNode},       {"Delete node", 'D', &GlobalEdit::deleteNode},
      {"Replace node", 'R', &GlobalEdit::replaceNode}, {"Origin line", 'O', &GlobalEdit::originLine},
      {"orIgin address", 'I', &GlobalEdit::originAddress}, {"seeN-bys", 'N', &GlobalEdit::seenBys},
      {"# daYs", 'Y', &GlobalEdit::days},            {"# Msgs", 'M', &GlobalEdit::messages},
      {"Security", 'S', &GlobalEdit::security},
  };
  int row = 0;
  for (const Item& item : items) {
    auto run = item.run;
    menu.addItem({.row = row, .col = 1, .text = item.text, .hotKey = item.hotKey, .tag = row + 1,
                  .action = [&edit, run] { (edit.*run)(); }});
    ++row;
  }
  // A negative result ending with Escape is the normal way out. Any other error is fatal.
  if (menu.run() < 0 && session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
}

}  // namespace orv::editor

/*
 * Edits one echo area in a form laid over its displayed values. The twelve fields edit AreaTexts,
 * while F1–F3 edit a working copy of the record through pickers and the export editor. Only when
 * the form ends with something other than Esc are the texts applied to a copy of that work. The
 * copy is refused if another area already uses its name or board. Board and passthrough are kept
 * in step both ways while editing.
 */
#include "editor/area_form.h"

#include <algorithm>
#include <functional>
#include <string>

#include "editor/area_exports.h"
#include "editor/area_pickers.h"
#include "editor/area_view.h"
#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/key_help.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "tui/form.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// Highest board number the board field accepts. 0 means passthrough.
constexpr unsigned kMaxBoard = 200;
// These indices must follow the order of the addField calls below, because redrawField addresses
// fields by them.
enum FieldIndex { kName, kActive, kComment, kOrigin, kBoard, kPassthrough, kSecure, kDays, kGroup, kTiny, kKeep, kMessages };

// The texts of the form's fields.
struct AreaTexts {
  std::string name, active, comment, originLine, board, passthrough, secure, days, group, tiny, keep, messages;
};

std::string yesNo(const AreaRecord& record, std::uint8_t flag) { return (record.areaFlags & flag) != 0 ? "Y" : "N"; }
// The value of a numeric field (its mask lets only digits in); 0 when it is empty.
unsigned number(const std::string& text) {
  unsigned value = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value;
}

AreaTexts textsOf(const AreaRecord& record) {
  return {fieldText(record.areaName),
          yesNo(record, areaFlag::active),
          fieldText(record.comment),
          fieldText(record.originLine),
          strprintf("%u", unsigned{record.board}),
          yesNo(record, areaFlag::passthrough),
          yesNo(record, areaFlag::secure),
          strprintf("%u", unsigned{record.keepDays}),
          std::string(1, record.group != 0 ? record.group : ' '),
          yesNo(record, areaFlag::tinySeenBys),
          yesNo(record, areaFlag::keepSeenBys),
          strprintf("%u", unsigned{record.keepMessages})};
}

void setFlag(AreaRecord& record, std::uint8_t flag, bool on) {
  record.areaFlags = static_cast<std::uint8_t>(on ? record.areaFlags | flag : record.areaFlags & ~flag);
}

// The typed values put into the record.
void applyTexts(const AreaTexts& texts, AreaRecord& record) {
  setFieldText(record.areaName, trimmed(texts.name));
  setFieldText(record.comment, texts.comment);
  setFieldText(record.originLine, texts.originLine);
  record.board = static_cast<std::uint8_t>(number(texts.board));
  record.keepDays = static_cast<std::uint8_t>(number(texts.days));
  record.keepMessages = static_cast<std::uint16_t>(number(texts.messages));
  // A blank group field leaves the record's former group in place, so the form cannot clear a
  // group.
  if (!texts.group.empty() && texts.group[0] != ' ') record.group = texts.group[0];
  setFlag(record, areaFlag::active, texts.active == "Y");
  // Passthrough comes from the board number, not from the passthrough field's text.
  setFlag(record, areaFlag::passthrough, record.board == 0);  // a passthrough area has no board
  setFlag(record, areaFlag::secure, texts.secure == "Y");
  setFlag(record, areaFlag::tinySeenBys, texts.tiny == "Y");
  setFlag(record, areaFlag::keepSeenBys, texts.keep == "Y");
}

void showFormKeys(EditorSession& session) {
  showKeyHelp(session, {{"F1 ", "Origin Addr  "},
                        {"F2 ", "Seen-bys  "},
                        {"F3 ", "Exports  "},
                        {"F4 ", "Boards  "},
                        {"F10 ", "Save  "},
                        {"Esc ", "Abort"}});
}

}  // namespace

void editArea(EditorSession& session, Window& window, AreaList& areas, AreaList::Iterator self, AreaRecord& record) {
  // Set before the form runs, so even a discarded edit marks the list as changed.
  areas.modified = true;
  record.areaFlags &= static_cast<std::uint8_t>(~areaFlag::autoAdded);
  // original is what Esc restores. work collects the F1–F3 edits, and texts collect the typed
  // fields.
  const AreaRecord original = record;
  AreaRecord work = record;
  drawArea(session, window, work);

  AreaTexts texts = textsOf(work);
  const AttributeSet& attrs = *session.attrs;
  Form form(session.desktop, window, attrs.field, attrs.editedField);
  form.setValidateOnEscape(false);
  // Clears the field and returns false, so the typed value is refused and the field is left empty.
  auto refuse = [&session](std::string& text, const char* message) {
    showError(session, message);
    text.clear();
    return false;
  };
  // Numeric fields keep their case. Every other field made here is converted to upper case.
  auto field = [&](int row, int col, std::string& value, std::string mask, bool numeric = false,
                   std::function<bool(std::string&)> validate = {}) {
    FormField layout{.row = row, .col = col, .value = &value, .mask = std::move(mask),
                     .conversion = numeric ? CaseConversion::None : CaseConversion::Upper, .numeric = numeric};
    layout.validate = std::move(validate);
    if (!form.addField(std::move(layout))) kitFailure(session.desktop);
  };
  // Fields for free text of the given width, with no validator and the form's default case
  // handling.
  auto plain = [&](int row, int col, std::string& value, int width) {
    FormField layout{.row = row, .col = col, .value = &value, .mask = std::string(static_cast<std::size_t>(width), '?')};
    if (!form.addField(std::move(layout))) kitFailure(session.desktop);
  };
  field(1, 13, texts.name, std::string(area_width::name, '?'), false, [&](std::string& text) {
    return isBlank(text) ? refuse(text, "Area name cannot be empty!") : true;
  });
  field(1, 63, texts.active, "Y");
  plain(2, 13, texts.comment, area_width::comment);
  plain(3, 13, texts.originLine, area_width::originLine);
  // Example: typing 0 sets passthrough to "Y", typing 12 sets it to "N". Any value above 200 is
  // refused and cleared.
  field(5, 7, texts.board, "###", true, [&](std::string& text) {
    unsigned board = number(text);
    if (board > kMaxBoard) return refuse(text, "Board Number too large!");
    texts.passthrough = board == 0 ? "Y" : "N";
    form.redrawField(kPassthrough);
    return true;
  });
  // Answering Y sets the board to 0. Answering N leaves the board as it is.
  field(5, 28, texts.passthrough, "Y", false, [&](std::string& text) {
    if (text == "Y") {
      texts.board = "0";
      form.redrawField(kBoard);
    }
    return true;
  });
  field(5, 44, texts.secure, "Y");
  field(5, 56, texts.days, "###", true, [&](std::string& text) {
    return number(text) > 255 ? refuse(text, "Number of days too large!") : true;
  });
  field(6, 7, texts.group, "<ABCDEFGHIJKLMNOPQRSTUVWXYZ>");
  field(6, 28, texts.tiny, "Y");
  field(6, 44, texts.keep, "Y");
  field(6, 56, texts.messages, "#####", true, [&](std::string& text) {
    return number(text) > 65535 ? refuse(text, "Number of messages too large!") : true;
  });

  // F1–F3 change only work, so Esc discards their changes too. After each handled F-key the key
  // help is redrawn, because the pickers and the export editor put up their own.
  form.setKeyHook([&](int key) {
    switch (key) {
      case KeyF1:
        if (auto aka = pickOriginAka(session, work.originAka)) {
          work.originAka = *aka;
          drawOriginAddress(session, window, work);
        }
        break;
      case KeyF2:
        if (auto seenBys = pickSeenBys(session, work.seenByAkas)) {
          work.seenByAkas = *seenBys;
          drawSeenBys(session, window, work);
        }
        break;
      case KeyF3:
        if (editExports(session, work)) drawExports(session, window, work);
        break;
      case KeyF4:
        // The board is clamped to 255 so it fits the picker's 8-bit start value.
        if (auto board = pickBoard(session, areas, self, static_cast<std::uint8_t>(std::min(number(texts.board), 255u)))) {
          texts.board = strprintf("%u", unsigned{*board});
          texts.passthrough = *board == 0 ? "Y" : "N";
          form.redrawField(kBoard);
          form.redrawField(kPassthrough);
        }
        break;
      case KeyPgUp:
      case KeyPgDn:
      case KeyCtrlPgUp:
      // The paging keys are swallowed so they do nothing in this form.
      case KeyCtrlPgDn: return HookResult::Handled;
      default: return HookResult::NotHandled;
    }
    showFormKeys(session);
    return HookResult::Handled;
  });

  int startField = kName;
  for (;;) {
    showFormKeys(session);
    int key = form.run(startField);
    // The form restarts on the field the user left, which matters after a refused save.
    startField = form.currentField();
    if (key == KeyTimeout) kitFailure(session.desktop);
    if (key == KeyEsc) {
      // A false answer returns to editing with every typed value kept.
      if (!askDiscardOrRedo(session)) continue;
      record = original;
      break;
    }
    // Applied to a copy, so a refused save changes neither work nor the texts.
    AreaRecord accepted = work;
    applyTexts(texts, accepted);
    // Both lookups skip self, so keeping the area's own name or board is allowed.
    if (areas.findName(areaName(accepted), self) != areas.end()) {
      showError(session, "Area name already defined");
      continue;
    }
    if (areas.findBoard(accepted.board, self) != areas.end()) {
      showError(session, "Board number already defined");
      continue;
    }
    record = accepted;
    break;
  }
  // Redraws whatever the record now holds, the original after a discard or the accepted values
  // after a save.
  drawArea(session, window, record);
}

}  // namespace orv::editor

// "Domain names": thirty zone and domain pairs in two columns. When the form ends an entry
// without a zone loses its name and the table is sorted by zone with unused entries last.
#include <algorithm>

#include "editor/dialogs.h"
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

constexpr int kEntries = 30;
constexpr int kPerColumn = 15;

}  // namespace

void runDomainForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  std::array<std::string, kEntries> zones, names;
  for (int i = 0; i < kEntries; ++i) {
    zones[i] = numberText(config.domains[i].zone);
    names[i] = fieldText(config.domains[i].name);
  }
  {
    FormWindow form(session, {6, 1, 18, 78, 3, 5, 22, 65, "[Domain Names]"});
    form.label(1, 1, "Zone   Domain");
    form.label(1, 31, "Zone   Domain");
    for (int i = 0; i < kEntries; ++i) {
      int row = 3 + i % kPerColumn;
      int col = i < kPerColumn ? 1 : 31;
      // A zone is a 16-bit number; a larger one would be stored wrapped round.
      form.field({.row = row, .col = col, .value = &zones[i], .mask = "#####", .numeric = true,
                  .validate = [&session](std::string& text) {
                    if (fieldNumber(text) <= 0xFFFF) return true;
                    showError(session, "Zone number too large!");
                    text.clear();
                    return false;
                  }});
      form.field({.row = row, .col = col + 7, .value = &names[i], .mask = std::string(20, '?')});
    }
    form.run();
  }
  for (int i = 0; i < kEntries; ++i) {
    DomainEntry& entry = config.domains[i];
    entry.zone = static_cast<uint16_t>(fieldNumber(zones[i]));
    storeText(entry.name, entry.zone == 0 ? std::string() : trimmed(names[i]));
  }
  std::stable_sort(config.domains.begin(), config.domains.end(), [](const DomainEntry& a, const DomainEntry& b) {
    if ((a.zone == 0) != (b.zone == 0)) return b.zone == 0;
    return a.zone < b.zone;
  });
}

}  // namespace orv::editor

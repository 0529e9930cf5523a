/*
 * Applies the global edits to area records. changeInGroups walks the list and passes the record of
 * each area whose group is among the chosen groups to a callback. The add, delete and replace
 * edits are built on it and count their own changes instead of the areas visited. Delete is a
 * replace with an empty address. An export list is re-sorted after each change.
 */
#include "editor/global_edit_changes.h"

#include <algorithm>

#include "editor/area_exports.h"
#include "editor/export_prompts.h"

namespace orv::editor {

unsigned changeInGroups(AreaList& areas, const std::string& groups, const std::function<void(AreaRecord&)>& change) {
  unsigned count = 0;
  for (AreaEntry& entry : areas.entries()) {
    if (!groupSelected(groups, entry.record.group)) continue;
    change(entry.record);
    ++count;
  }
  return count;
}

unsigned addExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& node) {
  unsigned count = 0;
  // The count of areas visited is ignored; only areas that actually received the node are counted.
  changeInGroups(areas, groups, [&](AreaRecord& record) {
    auto& exports = record.exports;
    // The used exports are taken to be the first exportCount() slots, so the new node goes into
    // the first free one.
    std::size_t used = record.exportCount();
    if (std::find(exports.begin(), exports.begin() + static_cast<std::ptrdiff_t>(used), node) !=
            exports.begin() + static_cast<std::ptrdiff_t>(used) ||
        used == exports.size()) {
      // The area is skipped if the node is already listed or all slots are used.
      return;
    }
    exports[used] = node;
    sortExports(exports);
    ++count;
  });
  return count;
}

unsigned deleteExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& node) {
  return replaceExportInGroups(areas, groups, node, FidoAddress{});
}

unsigned replaceExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& from, const FidoAddress& to) {
  unsigned count = 0;
  changeInGroups(areas, groups, [&](AreaRecord& record) {
    unsigned before = count;
    for (FidoAddress& entry : record.exports) {
      // Only used entries can match `from`, so empty slots are never rewritten.
      if (entry.used() && entry == from) {
        entry = to;
        ++count;
      }
    }
    // The list is re-sorted only if this area had at least one entry replaced.
    if (count != before) sortExports(record.exports);
  });
  return count;
}

}  // namespace orv::editor

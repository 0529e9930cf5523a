#include "editor/areas_bbs_import.h"

#include <algorithm>
#include <optional>

#include "editor/area_exports.h"
#include "editor/area_list.h"
#include "editor/area_storage.h"
#include "editor/areas_bbs_lines.h"
#include "editor/dialogs.h"
#include "editor/export_prompts.h"
#include "editor/fatal.h"
#include "editor/form_window.h"
#include "editor/prompts.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

enum class Choice { Overwrite, Rename, Skip };

struct ImportCounts {
  unsigned imported = 0;
  unsigned withoutBoard = 0;
  unsigned skippedByChoice = 0;
  unsigned unreadable = 0;
  unsigned addressesLeftOut = 0;
};

// "Overwrite data? (y/n/Skip)" under the two lines that name the conflict.
Choice askOverwrite(EditorSession& session, const std::string& area, const std::string& conflict) {
  const AttributeSet& attrs = *session.attrs;
  ScopedWindow box(session.desktop, {9, 10, 16, 70, Border::Single, attrs.promptBorder, attrs.promptBody});
  if (!box) kitFailure(session.desktop);
  int row = 1;
  for (const std::string& line : {area, conflict, std::string(), std::string("Overwrite data? (y/n/Skip)")}) {
    box->print(row++, std::max(0, (box->cols() - static_cast<int>(line.size())) / 2), line);
  }
  for (;;) {
    int key = session.desktop.readKey();
    if (key == 'y' || key == 'Y') return Choice::Overwrite;
    if (key == 'n' || key == 'N') return Choice::Rename;
    if (key == 's' || key == 'S' || key == KeyEnter || key == KeyEsc) return Choice::Skip;
  }
}

// "Input new board number": the board, or nothing on Esc.
std::optional<std::uint8_t> askNewBoard(EditorSession& session) {
  for (;;) {
    std::string answer;
    if (!askInWindow(session, 10, 20, 15, 60, "Input new board number", "###", answer)) return std::nullopt;
    unsigned long board = fieldNumber(answer);
    if (board <= kHighestBoard) return static_cast<std::uint8_t>(board);
    showError(session, "Board Number too large!");
  }
}

// "Input new area name": the name in upper case, or nothing on Esc or an empty answer. The box
// is wider than the board's, so that the 40 characters of a name fit.
std::optional<std::string> askNewName(EditorSession& session) {
  std::string answer;
  if (!askInWindow(session, 10, 15, 15, 65, "Input new area name", "!U!" + std::string(kMaxAreaName, '?'), answer)) {
    return std::nullopt;
  }
  answer = upperCased(trimmed(answer));
  if (answer.empty()) return std::nullopt;
  return answer;
}

// Settles the board and name another area has already; false when the line is to be skipped.
bool settleConflicts(EditorSession& session, AreaList& areas, AreasBbsLine& line) {
  for (;;) {
    auto sameBoard = areas.findBoard(line.board, areas.end());
    if (sameBoard != areas.end()) {
      switch (askOverwrite(session, strprintf("Area %s - Brd %u", line.name.c_str(), unsigned{line.board}),
                           "Board number exists")) {
        case Choice::Skip: return false;
        case Choice::Overwrite: areas.remove(sameBoard); continue;
        case Choice::Rename:
          if (auto board = askNewBoard(session)) {
            line.board = *board;
            continue;
          }
          return false;
      }
    }
    auto sameName = areas.findName(line.name, areas.end());
    if (sameName != areas.end()) {
      switch (askOverwrite(session, "Area " + line.name, "Area name exists")) {
        case Choice::Skip: return false;
        case Choice::Overwrite: areas.remove(sameName); continue;
        case Choice::Rename:
          if (auto name = askNewName(session)) {
            line.name = *name;
            continue;
          }
          return false;
      }
    }
    return true;
  }
}

AreaRecord importedRecord(const ConfigRecord& config, const AreasBbsLine& line) {
  AreaRecord record = newAreaRecord(config);
  setFieldText(record.areaName, line.name);
  record.comment.fill('\0');
  record.originLine.fill('\0');
  record.board = line.board;
  record.group = '?';
  record.originAka = 1;
  record.seenByAkas = {1};
  record.areaFlags = areaFlag::active | areaFlag::secure | (line.board == 0 ? areaFlag::passthrough : 0);
  std::copy(line.exports.begin(), line.exports.end(), record.exports.begin());
  sortExports(record.exports);
  return record;
}

void showCounts(EditorSession& session, const ImportCounts& counts) {
  showCountBox(session, {7, 12, 16, 67},
               {"AREAS.BBS imported", "",
                strprintf("%u areas imported", counts.imported),
                strprintf("%u of them without a board number (passthrough)", counts.withoutBoard),
                strprintf("%u lines skipped as answered", counts.skippedByChoice),
                strprintf("%u lines skipped that are not areas", counts.unreadable),
                strprintf("%u addresses left out", counts.addressesLeftOut)});
}

}  // namespace

void runAreasBbsImport(EditorSession& session) {
  if (std::optional<std::string> name = askFileName(session)) importAreasBbs(session, *name);
}

void importAreasBbs(EditorSession& session, const std::string& path) {
  // Only a regular file is read: a device or a pipe could hand out data without end.
  std::optional<std::vector<std::uint8_t>> bytes;
  if (isRegularFile(path)) bytes = readWholeFile(resolvePath(path));
  if (!bytes) {
    showError(session, "Error opening input file!");
    return;
  }
  ImportCounts counts;
  {
    WorkingBox working(session);
    AreaList areas(session.config);
    bool readWhole = false;
    loadAreas(session, areas, false, &readWhole);
    // Saving a list that lacks areas which could not be read would remove them from the files.
    if (!readWhole) return;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    for (AreasBbsLine& line : parseAreasBbs(text, session.config.addresses[0])) {
      if (line.kind == AreasBbsLine::Kind::Unreadable) ++counts.unreadable;
      if (line.kind != AreasBbsLine::Kind::Area) continue;
      if (!settleConflicts(session, areas, line)) {
        ++counts.skippedByChoice;
        continue;
      }
      areas.insertInNameOrder({importedRecord(session.config, line), std::nullopt});
      areas.modified = true;
      ++counts.imported;
      if (line.noBoard) ++counts.withoutBoard;
      counts.addressesLeftOut += line.addressesLeftOut;
    }
    saveAreas(session, areas);
  }
  showCounts(session, counts);
}

}  // namespace orv::editor

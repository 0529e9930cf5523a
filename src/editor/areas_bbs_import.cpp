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
  unsigned updated = 0;
  unsigned skippedByChoice = 0;
  unsigned unreadable = 0;
  unsigned namesTooLong = 0;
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

// How a line goes in once the questions are answered.
struct Settlement {
  enum class Kind { Skip, New, Merge } kind = Kind::Skip;
  AreaList::Iterator area;  // Merge: the area of the same name, which the line updates
};

// Settles the board and name another area has already.
Settlement settleConflicts(EditorSession& session, AreaList& areas, AreasBbsLine& line) {
  for (;;) {
    auto sameName = areas.findName(line.name, areas.end());
    // The area of the line's own name holding the board is no conflict: the line updates it.
    auto sameBoard = areas.findBoard(line.board, sameName);
    if (sameBoard != areas.end()) {
      switch (askOverwrite(session, strprintf("Area %s - Brd %u", line.name.c_str(), unsigned{line.board}),
                           "Board number exists")) {
        case Choice::Skip: return {};
        case Choice::Overwrite: areas.remove(sameBoard); continue;
        case Choice::Rename:
          if (auto board = askNewBoard(session)) {
            line.board = *board;
            continue;
          }
          return {};
      }
    }
    if (sameName != areas.end()) {
      switch (askOverwrite(session, "Area " + line.name, "Area name exists")) {
        case Choice::Skip: return {};
        case Choice::Overwrite: return {Settlement::Kind::Merge, sameName};
        case Choice::Rename:
          if (auto name = askNewName(session)) {
            line.name = *name;
            continue;
          }
          return {};
      }
    }
    return {Settlement::Kind::New, areas.end()};
  }
}

void setExports(AreaRecord& record, const AreasBbsLine& line) {
  record.exports.fill(FidoAddress{});
  std::copy(line.exports.begin(), line.exports.end(), record.exports.begin());
  sortExports(record.exports);
}

// The board a line gives, with the passthrough flag that goes with it.
void setBoard(AreaRecord& record, std::uint8_t board) {
  record.board = board;
  record.areaFlags = static_cast<std::uint8_t>(board == 0 ? record.areaFlags | areaFlag::passthrough
                                                          : record.areaFlags & ~areaFlag::passthrough);
}

AreaRecord importedRecord(const ConfigRecord& config, const AreasBbsLine& line) {
  AreaRecord record = newAreaRecord(config);
  setFieldText(record.areaName, line.name);
  record.comment.fill('\0');
  record.originLine.fill('\0');
  record.group = '?';
  record.originAka = 1;
  record.seenByAkas = {1};
  record.areaFlags = areaFlag::active | areaFlag::secure;
  setBoard(record, line.board);
  setExports(record, line);
  return record;
}

// An area the line names already takes what the line carries, its links and its board when it
// gives one, and keeps everything else: comment, group, origin, limits, flags, counters.
void mergeLine(AreaRecord& record, const AreasBbsLine& line) {
  if (!line.noBoard) setBoard(record, line.board);
  setExports(record, line);
}

void showCounts(EditorSession& session, const ImportCounts& counts, bool backupsKept) {
  std::vector<std::string> lines = {"AREAS.BBS imported", "",
                                    strprintf("%u areas imported", counts.imported),
                                    strprintf("%u of them without a board number (passthrough)", counts.withoutBoard),
                                    strprintf("%u areas there updated", counts.updated),
                                    strprintf("%u lines skipped as answered", counts.skippedByChoice),
                                    strprintf("%u lines skipped that are not areas", counts.unreadable),
                                    strprintf("%u names too long (over %u characters)", counts.namesTooLong,
                                              static_cast<unsigned>(kMaxAreaName)),
                                    strprintf("%u addresses left out", counts.addressesLeftOut)};
  if (backupsKept) {
    lines.push_back("");
    lines.push_back("The old files are kept as ORVEX.AR.BAK, ORVEX.AX.BAK");
  }
  showCountBox(session, {5, 11, 18, 68}, lines);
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
  bool backupsKept = false;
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
      if (line.kind == AreasBbsLine::Kind::NameTooLong) ++counts.namesTooLong;
      if (line.kind != AreasBbsLine::Kind::Area) continue;
      Settlement settled = settleConflicts(session, areas, line);
      switch (settled.kind) {
        case Settlement::Kind::Skip: ++counts.skippedByChoice; continue;
        case Settlement::Kind::Merge:
          mergeLine(settled.area->record, line);
          ++counts.updated;
          break;
        case Settlement::Kind::New:
          areas.insertInNameOrder({importedRecord(session.config, line), std::nullopt});
          ++counts.imported;
          if (line.noBoard) ++counts.withoutBoard;
          break;
      }
      areas.modified = true;
      counts.addressesLeftOut += line.addressesLeftOut;
    }
    if (areas.modified) {
      // What the files held before the import stays at hand: one wrong answer can cost an
      // area its board or links.
      AreaBackup backup = keepAreaBackups(session);
      if (backup == AreaBackup::Failed) {
        showError(session, "The area files could not be backed up: nothing imported!");
        return;
      }
      backupsKept = backup == AreaBackup::Kept;
      saveAreas(session, areas);
    }
  }
  showCounts(session, counts, backupsKept);
}

}  // namespace orv::editor

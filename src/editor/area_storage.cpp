/*
 * Wraps the reading and writing of ORVEX.AR and ORVEX.AX for the editor. Loading turns each
 * record's address numbers into those of the current table, fills the list and clears its modified
 * flag. Saving turns them back, refreshes the counters from the index on disk and writes both
 * files. A WaitBox covers each step and is gone before any error box opens.
 */
#include "editor/area_storage.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "config/area_files.h"
#include "editor/area_aka_numbers.h"
#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

constexpr uint8_t kWaitBoxAttr = 0x4F;  // white on red

// The wait box; closed when it goes out of scope.
struct WaitBox {
  WaitBox(EditorSession& session, const char* text) : window(session.desktop, {7, 18, 11, 62, Border::Single, kWaitBoxAttr, kWaitBoxAttr}) {
    if (!window) kitFailure(session.desktop);
    int length = static_cast<int>(std::string(text).size());
    // The text is centred: a 30-character text in a 40-column window starts at column 5.
    window->print(1, (window->cols() - length) / 2, text);
    // Flushed so the box shows before the slow work starts.
    session.desktop.screen().flush();
  }
  ScopedWindow window;
};

}  // namespace

void loadAreas(EditorSession& session, AreaList& areas, bool showBox, bool* readWhole) {
  std::optional<WaitBox> box;
  if (showBox) box.emplace(session, "Loading configuration, please wait ...");
  std::vector<AreaRecord> records;
  std::uint32_t statsResetTime = session.config.statsResetTime;
  AreaFilesResult result = readAreaFiles(session.configDirectory, session.config, records);
  for (AreaRecord& record : records) toCurrentNumbers(session, record);
  // Areas read without an index start a new statistics period, which the final save then writes.
  if (session.config.statsResetTime != statsResetTime) session.statsResetTimeSet = true;
  areas.assign(records, session.config);
  areas.modified = false;
  // Closed before any error is reported, so the box does not stay over it.
  box.reset();
  if (result.error == AreaFilesResult::Error::io) editorFatalError(session.desktop, 10, std::strerror(result.errorNumber));
  if (!result.ok()) showError(session, result.message());
  if (readWhole != nullptr) *readWhole = result.ok();
}

void takeCurrentCounters(std::vector<AreaRecord>& records, const AreaList& areas,
                         const std::vector<AreaIndexEntry>& index) {
  std::unordered_map<std::string, const AreaIndexEntry*> byName;
  // When two names agree after trimming and upper-casing, emplace keeps the first index entry.
  for (const AreaIndexEntry& current : index) byName.emplace(upperCased(trimmed(fieldText(current.areaName))), &current);
  std::size_t position = 0;
  for (const AreaEntry& entry : areas.entries()) {
    // records must come from areas.records() of this same list, since position walks both in step.
    AreaRecord& record = records[position++];
    // Matching uses the name as loaded, so an area renamed since loading still gets its counters;
    // areas added since have no name to match.
    if (!entry.loadedName) continue;
    auto found = byName.find(upperCased(trimmed(*entry.loadedName)));
    if (found == byName.end()) continue;
    record.statMessages = found->second->statMessages;
    record.statDupes = found->second->statDupes;
  }
}

AreaBackup keepAreaBackups(const EditorSession& session) {
  AreaBackup outcome = AreaBackup::None;
  for (const char* name : {"ORVEX.AR", "ORVEX.AX"}) {
    std::string path = resolvePath(session.configDirectory + name);
    if (!isRegularFile(path)) continue;
    std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
    FileReplacement copy = FileReplacement::create(path + ".BAK");
    // The first failure returns Failed at once, even when the first file's copy was already
    // replaced. An empty file is committed without a write.
    if (!bytes || !copy.isOpen() || (!bytes->empty() && !copy.write(bytes->data(), bytes->size())) || !copy.commit()) {
      return AreaBackup::Failed;
    }
    // Kept as soon as at least one file was copied.
    outcome = AreaBackup::Kept;
  }
  return outcome;
}

bool saveAreas(EditorSession& session, const AreaList& areas) {
  AreaFilesResult result;
  {
    WaitBox box(session, "Saving configuration, please wait ...");
    std::vector<AreaRecord> records = areas.records();
    if (session.addressesChanged) session.areaAkaAddresses.clear();  // the list is written whole
    for (AreaRecord& record : records) toStartNumbers(session, record);
    // Without a readable index, the counters stay as the records had them.
    if (auto index = readAreaIndex(session.configDirectory)) takeCurrentCounters(records, areas, *index);
    result = writeAreaFiles(session.configDirectory, records);
  }
  if (result.error == AreaFilesResult::Error::io) editorFatalError(session.desktop, 10, std::strerror(result.errorNumber));
  if (!result.ok()) {
    showError(session, result.message());
    return false;
  }
  return true;
}

}  // namespace orv::editor

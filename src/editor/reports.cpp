#include "editor/reports.h"

#include <functional>
#include <optional>

#include "editor/area_list.h"
#include "editor/area_storage.h"
#include "editor/dialogs.h"
#include "editor/export_prompts.h"
#include "editor/key_help.h"
#include "editor/node_list.h"
#include "editor/report_texts.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

// The report file: a new file or a regular one that is replaced; a device, a directory or a
// file that cannot be created is refused with "Error opening output file!".
std::optional<File> openReport(EditorSession& session, const std::string& name) {
  std::string path = resolvePath(name);
  File file;
  if (!fileIdentity(path) || isRegularFile(path)) file = File::open(path, File::Mode::Create);
  if (file.isOpen()) return file;
  showError(session, "Error opening output file!");
  return std::nullopt;
}

void writeReport(EditorSession& session, File& file, const std::string& text) {
  if (!file.writeAll(text) || !file.close()) showError(session, "Error writing output file!");
}

// Asks for the file (and the groups when `withGroups`), opens it, and writes the text that
// `build` makes from the areas read from disk.
void exportAreas(EditorSession& session, bool withGroups,
                 const std::function<std::string(const AreaList&, const std::string& groups)>& build) {
  std::optional<std::string> name = askFileName(session);
  if (!name) return;
  std::string groups;
  if (withGroups) {
    groups = askGroups(session);
    if (groups.empty()) return;
  }
  std::optional<File> file = openReport(session, *name);
  if (!file) return;
  WorkingBox working(session);
  AreaList areas(session.config);
  loadAreas(session, areas, false);
  writeReport(session, *file, build(areas, groups));
}

}  // namespace

void runEchoAreaReport(EditorSession& session) {
  Answer verbose = askYesNo(session, {"Verbose output? (Y/n)"}, true, {10, 27, 15, 53}, false);
  exportAreas(session, true, [&session, verbose](const AreaList& areas, const std::string& groups) {
    return echoAreaReport(areas, session.config, groups, verbose == Answer::Yes, currentTime());
  });
}

void runAreasBbsExport(EditorSession& session) {
  showHelpLine(session, "Export echo configuration to Areas.Bbs type file");
  exportAreas(session, false, [&session](const AreaList& areas, const std::string&) {
    return areasBbsText(areas, session.config, currentTime());
  });
}

void runGroupReport(EditorSession& session) {
  showHelpLine(session, "Export echos according to group");
  exportAreas(session, true, [](const AreaList& areas, const std::string& groups) {
    return groupReport(areas, groups, currentTime());
  });
}

void runNodeReport(EditorSession& session) {
  showHelpLine(session, "Export node configuration");
  std::optional<std::string> name = askFileName(session);
  if (!name) return;
  std::optional<File> file = openReport(session, *name);
  if (!file) return;
  WorkingBox working(session);
  NodeList nodes;
  loadNodes(session, nodes);
  writeReport(session, *file, nodeReport(nodes, session.config, currentTime()));
}

}  // namespace orv::editor

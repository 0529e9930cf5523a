#pragma once
// The export editor of the area form (F3): the 60 export addresses of an area as text fields,
// ten to a page.
#include <array>
#include <string>

#include "config/area_record.h"
#include "editor/editor_session.h"

namespace orv::editor {

// Reads one typed export address. Numbers the text leaves out are taken from `origin`: the
// zone and net of a bare node or net/node, and everything for ".p" (a point of this system).
// An empty text gives the unused entry (zone 0).
FidoAddress parseExportText(std::string text, const FidoAddress& origin);

// Sorts by zone, net, node and point with unused entries last; a repeated address is kept once.
void sortExports(std::array<FidoAddress, 60>& exports);

// Runs the editor on the record's export list. F10 stores the parsed, sorted list and returns
// true; Esc leaves the list as it was and returns false.
bool editExports(EditorSession& session, AreaRecord& record);

}  // namespace orv::editor

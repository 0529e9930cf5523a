#include "editor/area_global_edit.h"

#include "editor/dialogs.h"

namespace orv::editor {

// This build has no global edit yet; the manager's F3 says so.
void runGlobalEdit(EditorSession& session, AreaList&) { showNotAvailable(session, "Global edit"); }

}  // namespace orv::editor

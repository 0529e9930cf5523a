#pragma once
// The forms behind "[GENERAL]" and the two archiver items of the main menu. Each edits the
// in-memory configuration record; nothing is written until orvconf saves on leaving.
#include "editor/editor_session.h"

namespace orv::editor {

void runAddressForm(EditorSession& session);
void runDomainForm(EditorSession& session);
void runDirectoryForm(EditorSession& session);
void runAmbrelForm(EditorSession& session);
void runProductCodeForm(EditorSession& session);
void runOtherParametersForm(EditorSession& session);
void runCompressionForm(EditorSession& session);
void runDecompressionForm(EditorSession& session);

}  // namespace orv::editor

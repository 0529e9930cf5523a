#pragma once
// Reading and writing the area list for the editor's screens: the wait boxes, the renumbering
// of address references after the address form, the error boxes and fatal errors.
#include <cstdint>
#include <vector>

#include "config/area_record.h"
#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// Reads ORVEX.AR and ORVEX.AX into the list, its address numbers counted in the current
// address table (area_aka_numbers.h), and clears `modified`. With showBox, "Loading
// configuration, please wait ..." stands on the screen meanwhile. A file that cannot be opened
// is reported in a box and what was read is kept; a read failure is fatal. `readWhole`, when
// given, tells whether both files could be read (a list that is then saved would lose the
// areas not read).
void loadAreas(EditorSession& session, AreaList& areas, bool showBox, bool* readWhole = nullptr);

// Writes both files from the list behind "Saving configuration, please wait ...", the address
// numbers counted in the table ORVEX.CF holds on disk. The message
// and duplicate counters of every area read from disk are taken from ORVEX.AX as it is now, so
// that counters cleared (by STAT) or counted (by the mail processor) meanwhile are kept.
// False when a file could not be created (reported in a box; nothing written); a write failure
// is fatal.
bool saveAreas(EditorSession& session, const AreaList& areas);

// Copies ORVEX.AR and ORVEX.AX byte for byte to ORVEX.AR.BAK and ORVEX.AX.BAK, replacing older
// copies. None when neither file exists.
enum class AreaBackup { None, Kept, Failed };
AreaBackup keepAreaBackups(const EditorSession& session);

// The counter refresh of saveAreas: each record whose area was read from disk gets the
// counters of the index entry with its name as read, when there is one.
void takeCurrentCounters(std::vector<AreaRecord>& records, const AreaList& areas,
                         const std::vector<AreaIndexEntry>& index);

}  // namespace orv::editor

#pragma once
// Reading and writing the area list for the editor's screens: the wait boxes, the renumbering
// of address references after the address form, the error boxes and fatal errors.
#include <cstdint>
#include <vector>

#include "config/area_record.h"
#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// Maps an address number of the areas (1-based, counted in the addresses as they were at
// start) to its number in the current address table: the slot that now holds the same
// address; else the same slot when its address was edited in place; else 0 (no address).
std::uint8_t renumberAka(const EditorSession& session, std::uint8_t number);

// Reads ORVEX.AR and ORVEX.AX into the list (renumbering address references when the
// addresses changed) and clears `modified`. With showBox, "Loading configuration, please
// wait ..." stands on the screen meanwhile. A file that cannot be opened is reported in a box
// and what was read is kept; a read failure is fatal. True when address numbers were changed:
// the files then need writing even when nothing else changes. `readWhole`, when given, tells
// whether both files could be read (a list that is then saved would lose the areas not read).
bool loadAreas(EditorSession& session, AreaList& areas, bool showBox, bool* readWhole = nullptr);

// Writes both files from the list behind "Saving configuration, please wait ...". The message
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

#pragma once
// The address numbers of the areas (originAka and seenByAkas: 1-based slots of the address
// table) while the address table is changed but not yet saved.
//
// ORVEX.AR always holds its numbers counted in the table that ORVEX.CF on disk holds: the
// addresses as they were at start until the final "Save new configuration?" is answered Y.
// In memory the areas are numbered after the current table, so that the screens and pickers
// show and offer the right addresses. Reading converts start numbers to current ones, writing
// converts them back; the final save renumbers ORVEX.AR to the new table when it writes
// ORVEX.CF. Answered N, every file stays as it was.
//
// A current number may have no start number (an address added in the slot of one that moved
// elsewhere): the file then holds 0 for it, and the session keeps the address itself, by area
// name, so that the final save and the next reading still find it.
#include <cstdint>

#include "config/area_record.h"
#include "editor/editor_session.h"

namespace orv::editor {

// Maps an address number of the areas (1-based, counted in the addresses as they were at
// start) to its number in the current address table: the slot that now holds the same
// address; else the same slot when its address was edited in place; else 0 (no address).
std::uint8_t renumberAka(const EditorSession& session, std::uint8_t number);

// The record's numbers, read from the files, counted in the current table.
void toCurrentNumbers(const EditorSession& session, AreaRecord& record);

// The record's numbers, counted in the current table, as the files hold them; the addresses
// behind them are kept in the session for the final save.
void toStartNumbers(EditorSession& session, AreaRecord& record);

// The final save's part: ORVEX.AR renumbered after the current table, written only when a
// number changes. False (with the system's text in `error`) when the file could not be
// rewritten.
bool renumberAreaFiles(EditorSession& session, std::string& error);

}  // namespace orv::editor

#pragma once
// The lists the area form opens with F1, F2 and F4: the origin address, the SEEN-BY addresses
// and a free message board.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// F1: a list of the system's addresses; the chosen 1-based number, or nothing on Esc or when
// the system has no primary address yet.
std::optional<std::uint8_t> pickOriginAka(EditorSession& session, std::uint8_t current);

// F2: a check list of the system's addresses, the numbers in `current` (up to the first 0)
// checked at the start; F10 and Esc both finish. The checked numbers in ascending order, the
// primary address when none is checked; nothing when the system has no primary address yet.
// The global edit starts it with nothing checked.
std::optional<std::array<std::uint8_t, 16>> pickSeenBys(EditorSession& session, const std::array<std::uint8_t, 16>& current);

// The boards an area may use: 0 to 200 less the net mail, bad-message and duplicate boards and
// the boards of the other areas (those different from `own`).
std::vector<std::uint8_t> freeBoards(const ConfigRecord& config, const AreaList& areas, AreaList::Iterator self,
                                     std::uint8_t own);
// F4: the free boards in a list, `own` preselected; the chosen board, or nothing on Esc.
std::optional<std::uint8_t> pickBoard(EditorSession& session, AreaList& areas, AreaList::Iterator self, std::uint8_t own);

}  // namespace orv::editor

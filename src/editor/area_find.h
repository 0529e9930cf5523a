#pragma once
// F2 of the echo area manager: go to an area by a typed name, or the name most like it.
#include <string_view>

#include "editor/area_list.h"
#include "editor/editor_session.h"

namespace orv::editor {

// How much a typed text looks like an area name. With L the longer of the two (the name when
// both are as long) and S the shorter: for every length k up to that of S, the pairs of equal
// k-character pieces of L and S (without regard to case), plus 1 when the k-th characters of L
// and S are the same (with regard to case); less the difference of the lengths.
long similarityScore(std::string_view name, std::string_view text);

// The area named exactly by the text, else the one with the highest score (the first of equal
// ones), else the first area.
AreaList::Iterator closestArea(AreaList& areas, std::string_view text);

// Asks "Specify Area Name:" and moves `current`; Esc leaves it.
void findArea(EditorSession& session, AreaList& areas, AreaList::Iterator& current);

}  // namespace orv::editor

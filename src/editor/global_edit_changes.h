#pragma once
// The changes of the global edit, applied to every area of the chosen groups. Each returns the
// count the closing box shows.
#include <functional>
#include <string>

#include "editor/area_list.h"

namespace orv::editor {

// Adds the node to every export list that lacks it and has room; counts the areas that got it.
unsigned addExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& node);
// Clears the node from the export lists; counts the entries cleared.
unsigned deleteExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& node);
// Puts `to` in place of `from` in the export lists; counts the entries replaced.
unsigned replaceExportInGroups(AreaList& areas, const std::string& groups, const FidoAddress& from, const FidoAddress& to);
// Applies the change to every area of the groups; counts the areas.
unsigned changeInGroups(AreaList& areas, const std::string& groups, const std::function<void(AreaRecord&)>& change);

}  // namespace orv::editor

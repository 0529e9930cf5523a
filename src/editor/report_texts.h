#pragma once
// The texts of the four reports of the import/export menu, built whole before they are written:
// the echo area report (verbose or short), the AREAS.BBS-style file, the areas by group and the
// node report. Lines end in a line feed.
#include <ctime>
#include <string>

#include "config/config_record.h"
#include "editor/area_list.h"
#include "editor/node_list.h"

namespace orv::editor {

// A blank line, the program title with the date and time it ran, the report's title line and
// an empty line, a rule of double lines and an empty line.
std::string reportHeader(const std::string& title, std::time_t now);

// The areas of the chosen groups in list order, all fields (verbose) or name, state, group and
// comment (short).
std::string echoAreaReport(const AreaList& areas, const ConfigRecord& config, const std::string& groups, bool verbose,
                           std::time_t now);

// An AREAS.BBS of the active areas that were not added automatically: the origin line, a
// comment that says who made it, then "board name exports" ("P" for a passthrough area).
std::string areasBbsText(const AreaList& areas, const ConfigRecord& config, std::time_t now);

// Name and comment of the areas of each chosen group, the groups in alphabetical order.
std::string groupReport(const AreaList& areas, const std::string& groups, std::time_t now);

// Every node with its settings. Passwords are not written out: a set password shows as stars.
std::string nodeReport(const NodeList& nodes, const ConfigRecord& config, std::time_t now);

}  // namespace orv::editor

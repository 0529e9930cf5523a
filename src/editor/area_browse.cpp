/*
 * Lists every echo area as one formatted line in a pick list and moves the caller's current
 * iterator to the chosen one. The lines are built in list order, so a list index and an iterator
 * offset from begin() name the same area.
 */
#include "editor/area_browse.h"

#include <iterator>
#include <vector>

#include "editor/key_help.h"
#include "foundation/bytes.h"
#include "foundation/format.h"
#include "editor/prompts.h"

namespace orv::editor {

std::string browseLine(const AreaRecord& record) {
  auto flag = [&](std::uint8_t bit, char letter) { return (record.areaFlags & bit) != 0 ? letter : '-'; };
  // Example: board 7, group 'B', active and secure, not auto-added gives "  7  B  A-S--  "
  // followed by the name padded to 20 characters and two trailing spaces.
  return strprintf("%3u  %c  %c%c%c%c%c  %-20.20s  %s", unsigned{record.board}, record.group != 0 ? record.group : ' ',
                   flag(areaFlag::active, 'A'), flag(areaFlag::passthrough, 'P'), flag(areaFlag::secure, 'S'),
                   flag(areaFlag::tinySeenBys, 'T'), flag(areaFlag::keepSeenBys, 'K'), fieldText(record.areaName).c_str(),
                   (record.areaFlags & areaFlag::autoAdded) != 0 ? "[A]" : "");
}

void browseAreas(EditorSession& session, AreaList& areas, AreaList::Iterator& current) {
  std::vector<std::string> lines;
  for (const AreaEntry& entry : areas.entries()) lines.push_back(browseLine(entry.record));
  showKeyHelp(session, {{"", "  Select an area from the list"}});
  // The highlight starts on the current area, taken as its offset from the start of the list.
  int chosen = pickFromList(session, {.top = 3, .left = 15, .bottom = 20, .right = 65}, lines,
                            static_cast<int>(std::distance(areas.begin(), current)));
  // A negative result means nothing was chosen, so current stays where it was.
  if (chosen >= 0) current = std::next(areas.begin(), chosen);
}

}  // namespace orv::editor

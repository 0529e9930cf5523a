#include "editor/area_find.h"

#include <vector>

#include "editor/prompts.h"
#include "foundation/text.h"

namespace orv::editor {

long similarityScore(std::string_view name, std::string_view text) {
  std::string_view longer = name.size() >= text.size() ? name : text;
  std::string_view shorter = name.size() >= text.size() ? text : name;
  std::size_t n = longer.size(), m = shorter.size();
  // Equal k-character pieces starting at i in L and j in S exist for every k up to the length
  // of the common run from (i, j); summing those runs counts the pairs of every length.
  std::vector<long> run((n + 1) * (m + 1), 0);
  long score = 0;
  for (std::size_t i = n; i-- > 0;) {
    for (std::size_t j = m; j-- > 0;) {
      if (upperAscii(longer[i]) != upperAscii(shorter[j])) continue;
      long length = 1 + run[(i + 1) * (m + 1) + j + 1];
      run[i * (m + 1) + j] = length;
      score += length;
    }
  }
  for (std::size_t k = 0; k < m; ++k) {
    if (longer[k] == shorter[k]) ++score;
  }
  return score - static_cast<long>(n - m);
}

AreaList::Iterator closestArea(AreaList& areas, std::string_view text) {
  for (auto it = areas.begin(); it != areas.end(); ++it) {
    if (areaName(it->record) == text) return it;
  }
  AreaList::Iterator best = areas.begin();
  long bestScore = 0;
  for (auto it = areas.begin(); it != areas.end(); ++it) {
    long score = similarityScore(areaName(it->record), text);
    if (score > bestScore) {
      bestScore = score;
      best = it;
    }
  }
  return best;
}

void findArea(EditorSession& session, AreaList& areas, AreaList::Iterator& current) {
  std::string text;
  if (!askInWindow(session, 9, 25, 15, 55, "Specify Area Name:", "!U!" + std::string(20, '?'), text)) return;
  current = closestArea(areas, trimmed(text));
}

}  // namespace orv::editor

#include "editor/area_find.h"

#include <vector>

#include "editor/fatal.h"
#include "foundation/text.h"
#include "tui/form.h"

namespace orv::editor {

using namespace orv::tui;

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
  ScopedWindow box(session.desktop, {9, 25, 15, 55, Border::Single, session.attrs->promptBorder, session.attrs->promptBody});
  if (!box) kitFailure(session.desktop);
  box->print(1, 1, "Specify Area Name:");
  std::string text;
  if (!prompt(session.desktop, *box, 2, 3, "!U!" + std::string(20, '?'), text, session.attrs->promptBody,
              session.attrs->editedField)) {
    if (session.desktop.lastError() != KitError::Escape) kitFailure(session.desktop);
    return;
  }
  current = closestArea(areas, trimmed(text));
}

}  // namespace orv::editor

#pragma once
// The files of the base journal that the journal target's inputs carry, in their order: the
// marker, the text an overwrite-mode PACK set aside, and every work name.
#include <string>
#include <vector>

#include "msgbase/base_swap.h"
#include "msgbase/swap_marker.h"

namespace orv::fuzz {

inline std::vector<std::string> journalFileNames() {
  std::vector<std::string> names = {swapMarkerFileName, overwriteSpillFileName};
  for (const std::string& work : journalWorkNames()) names.push_back(work);
  return names;
}

}  // namespace orv::fuzz

#pragma once
// The header file as SORT rewrites it, written in sorted order with bounded memory: the
// target is filled a window of records at a time, each window from one sequential read of the
// stretch of the source that holds its records (in a base that was nearly in order, little
// more than the window itself), so memory stays bounded and nothing is read or written at
// random places.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace orv {

struct SortedHeaderLayout {
  std::uint64_t firstSorted = 0;             // records before it are copied as they stand
  std::vector<std::uint32_t> positions;      // of each sorted record, from firstSorted on
  std::uint32_t firstNumber = 1;             // the number given to sorted position 0
  std::size_t windowBytes = 1024 * 1024;
};

// Writes the headers of `source` to the empty file `target`: the records before firstSorted
// unchanged, then record firstSorted + i at firstSorted + positions[i], numbered firstNumber
// + positions[i] and without reply links. Prints the progress counter per sorted header.
// A source shorter than the layout is fatal: no header may be lost.
void writeSortedHeaders(File& source, const SortedHeaderLayout& layout, File& target);

}  // namespace orv

#pragma once
// PACK /R: the *.MSG files of the net mail directory renumbered 1, 2, 3 ... in the order of
// their numbers, and the directory's LASTREAD.BBS carried over.
#include <string>

namespace orv {

void renumberNetmail(const std::string& netmailDirectory);

}  // namespace orv

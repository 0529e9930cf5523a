#pragma once
// PACK /R: the *.MSG files of the net mail directory renumbered 1, 2, 3 ... in the order of
// their numbers, and the directory's LASTREAD.BBS carried over to the names the files have
// afterwards.
#include <string>

#include "platform/files.h"

namespace orv {

class NetmailRenumbering {
 public:
  // Opens the directory's LASTREAD.BBS, when there is one, for reading and writing at once, so
  // that a pointer file that cannot be written stops PACK (fatal 247) before anything changed.
  explicit NetmailRenumbering(std::string netmailDirectory);

  // Renames the files and rewrites the pointer; a failed write of the pointer is fatal 249.
  void run();

 private:
  std::string directory_;
  std::string lastReadPath_;
  File lastRead_;
};

}  // namespace orv

#pragma once
// A whole sample system for one fuzz input, in a fresh directory: the configuration with three
// echo areas and a node, the net mail board, an empty Hudson base, and a file outside every
// configured directory ("outside.txt" in the root) that no command may touch. Commands run
// in-process with their output captured, as the tests run them.
#include <string>
#include <vector>

#include "support/fuzz_support.h"
#include "support/sample_system.h"

namespace orv::fuzz {

class FuzzSystem {
 public:
  FuzzSystem();

  SampleSystem system;

  std::string root() const { return system.dir.path(); }
  std::string baseFile(const std::string& name) const { return system.baseDir() + "/" + name; }

  // Exit statuses of whole runs, with argv[0] supplied.
  int orvtools(const std::vector<std::string>& args) const;
  int orvout(const std::vector<std::string>& args = {}) const;

  // Everything below the root except the directories named (with a trailing '/') and the log.
  Snapshot everythingBut(const std::vector<std::string>& owned) const;
};

// Statuses a run may end with on damaged input: success or one of the fatal error codes. Any
// other value (a crash turned into a status, a stray exception) fails the check.
bool isProgramStatus(int status);

}  // namespace orv::fuzz

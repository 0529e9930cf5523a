#pragma once
// orvout: start-up, configuration checks, the command line, the scan into packets, finishing
// them, the bundling phase, and the write-back of ORVEX.CF. Returns the exit status.
#include <string>
#include <vector>

namespace orv {

// argv[0] is the program name.
int orvoutMain(const std::vector<std::string>& argv);

}  // namespace orv

#include "packer/bundling.h"

namespace orv {

// Deliberately empty until the bundling phase is built: the packets stay as *.PKT.
void runBundlingPhase() {}

}  // namespace orv

#pragma once
// The bundling phase: compresses every finished *.PKT of the outbound directory into a mail
// bundle with the destination node's archiver and hands the bundle to the mailer (flow file
// line or file-attach message, then the rescan semaphores).
//
// NOT BUILT YET. This is the seam where the phase plugs in: orvout calls it once after the scan
// (unless Ctrl-C stopped the scan), and the packet writer calls it when the outbound directory
// runs short of space. Until it is built it does nothing, and finished packets stay in the
// outbound directory as *.PKT.
namespace orv {

void runBundlingPhase();

}  // namespace orv

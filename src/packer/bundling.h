#pragma once
// The bundling phase: every finished *.PKT of the outbound directory goes into a mail bundle
// made by the destination node's archiver (ORVEX.ND names it; without a record the first one),
// and each new bundle is handed to the mailer (mailer_handoff.h); a node without compression
// gets the packet itself. Packets go into a bundle the mailer has not sent yet (pending) when
// there is one, else into a new bundle of today (bundle_names.h). A packet stays for a later
// run when its archiver fails or the mailer is busy with the node (busy_flag.h); one too short
// to be a packet is moved aside as *.BAD, one of 0 bytes (a packet the mailer sent and
// truncated) removed. A foreign zone's outbound directory is made when first needed. When anything was attached the mailer is asked to
// rescan its outbound.
//
// orvout runs the phase once after the scan (unless Ctrl-C stopped the scan), and the packet
// writer runs it when the outbound directory runs short of space.
namespace orv {

void runBundlingPhase();

// orvout ends with this status when an archiver could not be started or failed in the run: the
// packet waits in the outbound for the next run, and cron tells the sysop that mail is stuck.
constexpr int archiverFailedStatus = 251;
// True when a bundling phase since the last reset kept a packet because its archiver could not
// be started or failed.
bool archiverFailedInRun();
void resetArchiverFailures();

}  // namespace orv

#include "packer/bundling.h"

#include <array>
#include <cerrno>
#include <optional>

#include "config/config_record.h"
#include "config/node_table.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/log.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "foundation/text.h"
#include "packer/archiver.h"
#include "packer/bundle_names.h"
#include "packer/bundle_stamp.h"
#include "packer/busy_flag.h"
#include "packer/mailer_handoff.h"
#include "packer/packet_format.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace orv {
namespace {

bool archiverFailed = false;

// Packets of these products carry their zones only in the old header fields.
bool zonesInOldFields(std::uint8_t productCode) { return productCode == 0x29 || productCode == 0x35; }

// The header of the open packet; nothing when the file is too short to hold one.
std::optional<PacketHeader> readPacketHeader(File& file) {
  std::array<std::uint8_t, PacketHeader::size> bytes{};
  if (!file.readExact(bytes)) return std::nullopt;
  PacketHeader header = decodePacketHeader(bytes);
  if (zonesInOldFields(header.productCodeLow)) header.origin.zone = header.destination.zone = header.qmailOrigZone;
  return header;
}

void moveAside(const FoundFile& entry) {
  std::string bad = stripExtension(entry.path) + ".BAD";
  if (renameNoReplace(entry.path, bad))
    logMessage(logNormal, "%s is too short for a packet, renamed %s", entry.name.c_str(), fileNameOf(bad).c_str());
  else
    logMessage(logError, "%s is too short for a packet and cannot be renamed", entry.name.c_str());
}

class BundlingPhase {
 public:
  BundlingPhase() {
    failOnNodeLoadResult(nodes_.loadNodeTable());
    handoff_ = prepareMailerHandoff();
    outboundDir_ = outboundDirectory();
  }

  void run() {
    for (const FoundFile& entry : findFileNames(joinPath(outboundDir_, "*.PKT"))) {
      if (breakRequested()) {
        logMessage(logNormal, "%s", abortedByUserText);
        break;
      }
      bundlePacket(entry);
    }
    nodes_.releaseNodeTable();
    if (attached_) createRescanSemaphores();
  }

 private:
  void bundlePacket(const FoundFile& entry) {
    File packetFile = openSpoolFileOrLog(entry.path, File::Mode::Read);
    if (!packetFile.isOpen()) {
      if (packetFile.refusal() != File::Refusal::none || packetFile.errorNumber() == ENOENT) return;
      fatalError(ErrorCode::openFailed, entry.name);
    }
    std::optional<PacketHeader> header = readPacketHeader(packetFile);
    std::uint64_t size = packetFile.sizeWhenOpened();
    packetFile.close();
    if (!header) {
      // A packet sent as it is, which the mailer truncated after sending (as older runs asked it
      // to), is done with; anything else that short is set aside.
      if (size == 0) {
        removeFile(entry.path);
        return;
      }
      moveAside(entry);
      return;
    }
    const FidoAddress& d = header->destination;
    FidoAddress own = config().addresses[pickOwnAddress(header->origin.zone, header->origin.net, header->origin.node)];
    const NodeRecord* found = nodes_.lookupNode(d.zone, d.net, d.node, d.point);
    NodeRecord node = found ? *found : NodeRecord{};

    // A foreign zone's directory is made when its first mail goes out, as a mailer does.
    std::string flagDirectory = handoff_->busyFlagDirectory(d);
    if (!isDirectory(flagDirectory)) makeDirectoryLike(flagDirectory, outboundDir_);
    std::optional<NodeBusyFlag> busy = NodeBusyFlag::acquire(flagDirectory, d);
    if (!busy) {
      logMessage(logNormal, "%s is busy, %s left for a later run", formatAddress(d).c_str(), entry.name.c_str());
      return;
    }
    std::string today = dayCode(localTime(currentTime()).tm_wday);
    if (node.packer == noCompression) {
      // Sent as it is, the packet stays in the outbound until the mailer has sent it.
      if (handoff_->isAnnounced(d, entry.path) || !handoff_->canAttach(d, entry.path, node)) return;
      handoff_->attach(own, d, entry.path, node, false);
      noteAttached(d, entry.path);
      return;
    }
    ArchiverCommand archiver = archiverCommand(node.packer);
    std::optional<std::string> pending = handoff_->findPendingBundle(d);
    BundleChoice choice{pending ? resolvePath(*pending) : std::string(), pending.has_value()};
    if (!pending)
      choice = chooseBundle(
          outboundDir_, bundleBaseName(own, d, config().optionsA & options::arcmail06Names, node.capability), today);
    const std::string& bundle = choice.path;
    // A bundle of the day chosen because every name was taken is announced already, as a rule.
    bool announce = !pending && !(choice.existing && handoff_->isAnnounced(d, bundle));
    if (bundle.empty()) {
      logMessage(logError, "No bundle name of today is left for %s, %s left for a later run", formatAddress(d).c_str(),
                 entry.name.c_str());
      return;
    }
    if (announce && !handoff_->canAttach(d, bundle, node)) return;
    std::optional<std::int64_t> stamp = bundleStamp(bundle);
    std::optional<std::string> packet = packetNewerThan(entry.path, stamp, outboundDir_);
    if (!packet) return;
    if (!runArchiver(archiver, bundle, *packet)) {
      archiverFailed = true;
      return;
    }
    stampBundle(bundle, stamp, *packet);
    // The archiver may have moved the packet into the bundle itself.
    if (!removeFile(*packet) && isRegularFile(*packet))
      logMessage(logError, "%s is in %s but cannot be deleted", fileNameOf(*packet).c_str(), fileNameOf(bundle).c_str());
    if (announce) handoff_->attach(own, d, bundle, node, true);
    noteAttached(d, bundle);
  }

  void noteAttached(const FidoAddress& destination, const std::string& path) {
    logMessage(logNormal, "File attach for %s (%s)", formatAddress(destination).c_str(), fileNameOf(path).c_str());
    attached_ = true;
  }

  NodeTable nodes_;
  std::unique_ptr<MailerHandoff> handoff_;
  std::string outboundDir_;
  bool attached_ = false;
};

}  // namespace

void runBundlingPhase() { BundlingPhase().run(); }

bool archiverFailedInRun() { return archiverFailed; }
void resetArchiverFailures() { archiverFailed = false; }

}  // namespace orv

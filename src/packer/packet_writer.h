#pragma once
// The packets being filled in the outbound directory. A packet still open is a file *.OUT whose
// header names its via system; it is found again by that header, in this run and in the next
// (an aborted run leaves its *.OUT behind). Finishing appends the two end bytes and renames it
// to *.PKT, which is what the bundling phase and the mailer take. A *.OUT found on disk is first
// cut back to its last whole message (a run cut off after its end bytes, or half-way through a
// message, leaves more); one shorter than a header is removed. The run lock (run_lock.h) keeps
// every other orvout out of the outbound meanwhile.
//
// The *.OUT files are read once, when the first message comes; after that the writer keeps a
// table of open packets by via address, with their files held open (up to a bound), so a
// message costs one write, not a directory scan.
// Rules kept from the scan-per-message design:
// - the first open packet of the via system (in name order) takes the message;
// - a packet of maxPacketSize kilobytes or more is finished before a message is added, so a
//   packet may pass the limit by one message;
// - when less than 100 kilobytes are free, all packets are finished and bundled before the
//   next message goes into a new packet;
// - a rename never replaces an existing *.PKT: the *.OUT then stays open for a later run.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "foundation/fido_address.h"
#include "packer/packet_format.h"
#include "platform/files.h"

namespace orv {

class PacketWriter {
 public:
  // bundleNow runs the bundling phase when the disk runs short (see above); passwordFor gives
  // the password a new packet for a via system carries.
  using PasswordLookup = std::function<PacketPassword(const FidoAddress& via)>;
  PacketWriter(std::string outboundDir, std::uint16_t maxPacketSizeKb, std::function<void()> bundleNow,
               PasswordLookup passwordFor = {});

  // Makes the packet for via current, creating one with own as its origin when none is open.
  // Fatal 247 when a packet cannot be opened or created.
  void openPacket(const FidoAddress& via, const FidoAddress& own);
  // Appends one message to the current packet in one write; fatal 249 when it cannot be
  // written whole (the packet is cut back to the messages before it).
  void writeMessage(const PackedMessage& message);
  // Finishes every *.OUT of the outbound directory, also those of earlier runs.
  void finishAll();

  // The name a packet created at this moment would get: eight upper-case hexadecimal digits of
  // the moment, moved on while NAME.OUT or NAME.PKT exists.
  static std::string newPacketBaseName(const std::string& outboundDir, std::uint32_t moment);

 private:
  struct OpenPacket {
    std::string path;
    std::uint64_t size = 0;
    File file;  // open for appending while the packet is in use
  };

  void loadOpenPackets();
  // Makes an unfinished packet found on disk fit to take more messages: end bytes and a cut-off
  // message at its end are removed; a file shorter than a header is removed with a log line
  // (nothing is returned then). Its size afterwards.
  static std::optional<std::uint64_t> repairOpenPacket(const std::string& path);
  bool isFull(const OpenPacket& packet) const;
  // At least 100 kilobytes free in the outbound.
  bool enoughSpace();
  // Appends the end bytes and renames to *.PKT; when the name is taken the end bytes are cut
  // off again, so the packet stays open. False in that case.
  static bool finishPacket(const std::string& path);
  void createPacket(const FidoAddress& via, const FidoAddress& own);
  // Opens the packet's file for appending, closing the others when too many are open.
  void makeCurrent(OpenPacket& packet);
  void closeAll();

  std::string outboundDir_;
  std::uint16_t maxPacketSizeKb_;
  std::function<void()> bundleNow_;
  PasswordLookup passwordFor_;
  bool loaded_ = false;
  std::map<FidoAddress, std::deque<OpenPacket>> open_;
  OpenPacket* current_ = nullptr;
  std::size_t openFiles_ = 0;
  bool freeKnown_ = false;
  std::uint64_t knownFree_ = 0;          // bytes free when last asked
  std::uint64_t writtenSinceAsked_ = 0;  // bytes this run wrote since
};

}  // namespace orv

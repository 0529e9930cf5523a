#include "packer/packet_writer.h"

#include <cerrno>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/spool_files.h"
#include "platform/clock.h"

namespace orv {
namespace {

constexpr std::uint64_t lowSpaceKb = 100;
// Packets kept open at once; beyond this all are closed and reopened as messages come.
constexpr std::size_t maxOpenFiles = 200;

std::string baseNameOf(const std::string& path) {
  std::string dir = directoryOf(path), name = fileNameOf(path);
  return joinPath(dir, name.substr(0, name.find('.')));
}

}  // namespace

PacketWriter::PacketWriter(std::string outboundDir, std::uint16_t maxPacketSizeKb, std::function<void()> bundleNow)
    : outboundDir_(resolvePath(outboundDir)), maxPacketSizeKb_(maxPacketSizeKb), bundleNow_(std::move(bundleNow)) {}

void PacketWriter::loadOpenPackets() {
  loaded_ = true;
  for (const FoundFile& entry : findFileNames(joinPath(outboundDir_, "*.OUT"))) {
    File file = openSpoolFileOrLog(entry.path, File::Mode::Read);
    if (!file.isOpen()) {
      if (file.refusal() != File::Refusal::none || file.errorNumber() == ENOENT) continue;
      fatalError(ErrorCode::openFailed, entry.path);
    }
    std::array<std::uint8_t, PacketHeader::size> bytes{};
    if (!file.readExact(bytes)) continue;  // not a packet: nothing can be matched to it
    PacketHeader header = decodePacketHeader(bytes);
    open_[header.destination].push_back({entry.path, file.size().value_or(file.sizeWhenOpened()), File()});
  }
}

bool PacketWriter::isFull(const OpenPacket& packet) const {
  return maxPacketSizeKb_ != 0 && packet.size / 1024 >= maxPacketSizeKb_;
}

bool PacketWriter::enoughSpaceFor(const std::string& dir) { return freeSpace(dir) / 1024 >= lowSpaceKb; }

void PacketWriter::closeAll() {
  for (auto& [via, packets] : open_)
    for (OpenPacket& packet : packets) packet.file.close();
  openFiles_ = 0;
  current_ = nullptr;
}

void PacketWriter::makeCurrent(OpenPacket& packet) {
  if (!packet.file.isOpen()) {
    if (openFiles_ >= maxOpenFiles) closeAll();
    packet.file = File::openSpoolFile(packet.path, File::Mode::Append);
    if (!packet.file.isOpen()) fatalError(ErrorCode::openFailed, packet.path);
    ++openFiles_;
  }
  current_ = &packet;
}

void PacketWriter::openPacket(const FidoAddress& via, const FidoAddress& own) {
  if (!loaded_) loadOpenPackets();
  current_ = nullptr;
  auto& candidates = open_[via];
  while (!candidates.empty()) {
    OpenPacket& packet = candidates.front();
    if (isFull(packet)) {
      if (packet.file.isOpen()) --openFiles_;
      packet.file.close();
      finishPacket(packet.path);
      candidates.pop_front();
      continue;
    }
    if (!enoughSpaceFor(outboundDir_)) {
      finishAll();
      bundleNow_();
      break;
    }
    makeCurrent(packet);
    return;
  }
  createPacket(via, own);
}

std::string PacketWriter::newPacketBaseName(const std::string& outboundDir, std::uint32_t moment) {
  for (;; ++moment) {
    std::string base = joinPath(outboundDir, strprintf("%08X", static_cast<unsigned>(moment)));
    if (!isRegularFile(base + ".OUT") && !isRegularFile(base + ".PKT")) return base;
  }
}

void PacketWriter::createPacket(const FidoAddress& via, const FidoAddress& own) {
  if (openFiles_ >= maxOpenFiles) closeAll();
  std::time_t now = currentTime();
  auto moment = static_cast<std::uint32_t>(now);
  std::string path;
  File file;
  for (;; ++moment) {
    path = newPacketBaseName(outboundDir_, moment) + ".OUT";
    moment = static_cast<std::uint32_t>(std::stoul(fileNameOf(path).substr(0, 8), nullptr, 16));
    file = File::open(path, File::Mode::CreateExclusive);
    if (file.isOpen()) break;
    if (file.errorNumber() != EEXIST) fatalError(ErrorCode::openFailed, path);
  }
  auto header = encodePacketHeader(newPacketHeader(own, via, now));
  if (!file.writeAll(header)) {
    file.close();
    removeFile(path);
    fatalError(ErrorCode::writeFailed, path);
  }
  ++openFiles_;
  current_ = &open_[via].emplace_back(OpenPacket{path, header.size(), std::move(file)});
}

void PacketWriter::writeMessage(const PackedMessage& message) {
  OpenPacket& packet = *current_;
  auto bytes = encodePackedMessage(message);
  if (!packet.file.writeAll(bytes)) {
    packet.file.truncate(packet.size);
    fatalError(ErrorCode::writeFailed, packet.path);
  }
  packet.size += bytes.size();
}

bool PacketWriter::finishPacket(const std::string& path) {
  File file = openSpoolFileOrLog(path, File::Mode::Append);
  if (!file.isOpen()) {
    if (file.refusal() != File::Refusal::none || file.errorNumber() == ENOENT) return false;
    fatalError(ErrorCode::openFailed, path);
  }
  std::uint64_t length = file.size().value_or(0);
  if (length < PacketHeader::size) return false;  // not a packet of ours
  if (!file.writeAll(packetTerminator)) {
    file.truncate(length);
    fatalError(ErrorCode::writeFailed, path);
  }
  file.close();
  if (renameNoReplace(path, baseNameOf(path) + ".PKT")) return true;
  // The *.PKT name is taken: without its end bytes the packet stays open for a later run.
  File reopened = File::openSpoolFile(path, File::Mode::ReadWrite);
  if (reopened.isOpen()) reopened.truncate(length);
  return false;
}

void PacketWriter::finishAll() {
  closeAll();
  open_.clear();
  loaded_ = false;  // packets left open (a taken *.PKT name) are found again by their header
  for (const FoundFile& entry : findFileNames(joinPath(outboundDir_, "*.OUT"))) finishPacket(entry.path);
}

}  // namespace orv

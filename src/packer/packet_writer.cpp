#include "packer/packet_writer.h"

#include <algorithm>
#include <cerrno>
#include <set>
#include <vector>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/log.h"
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

PacketWriter::PacketWriter(std::string outboundDir, std::uint16_t maxPacketSizeKb, std::function<void()> bundleNow,
                           PasswordLookup passwordFor)
    : outboundDir_(resolvePath(outboundDir)),
      maxPacketSizeKb_(maxPacketSizeKb),
      bundleNow_(std::move(bundleNow)),
      passwordFor_(std::move(passwordFor)) {}

std::optional<std::uint64_t> PacketWriter::repairOpenPacket(const std::string& path) {
  File file = openSpoolFileOrLog(path, File::Mode::ReadWrite);
  if (!file.isOpen()) {
    // A link or other odd file in a packet's name is left alone; one gone meanwhile is done with.
    if (file.refusal() != File::Refusal::none || file.errorNumber() == ENOENT) return std::nullopt;
    fatalError(ErrorCode::openFailed, path);
  }
  std::vector<std::uint8_t> bytes(file.sizeWhenOpened());
  if (!file.readExact(bytes)) fatalError(ErrorCode::readFailed, path);
  if (bytes.size() < PacketHeader::size) {
    // Cut off while its header was written: it holds no message.
    file.close();
    if (removeFile(path))
      logMessage(logNormal, "%s is shorter than a packet header, removed", fileNameOf(path).c_str());
    else
      logMessage(logError, "%s is shorter than a packet header and cannot be removed", fileNameOf(path).c_str());
    return std::nullopt;
  }
  // End bytes of a run cut off before its rename, or the start of a message it did not finish.
  std::size_t end = endOfWholeMessages(bytes);
  if (end == bytes.size()) return end;
  bool onlyEndBytes = bytes.size() - end == packetTerminator.size() && bytes[end] == 0 && bytes[end + 1] == 0;
  if (!file.truncate(end)) fatalError(ErrorCode::writeFailed, path);
  if (!onlyEndBytes)
    logMessage(logNormal, "%s cut back to its last whole message", fileNameOf(path).c_str());
  return end;
}

void PacketWriter::loadOpenPackets() {
  loaded_ = true;
  for (const FoundFile& entry : findFileNames(joinPath(outboundDir_, "*.OUT"))) {
    std::optional<std::uint64_t> size = repairOpenPacket(entry.path);
    if (!size) continue;
    File file = File::openSpoolFile(entry.path, File::Mode::Read);
    std::array<std::uint8_t, PacketHeader::size> bytes{};
    if (!file.readExact(bytes)) fatalError(ErrorCode::readFailed, entry.path);
    PacketHeader header = decodePacketHeader(bytes);
    open_[header.destination].push_back({entry.path, *size, File()});
  }
}

bool PacketWriter::isFull(const OpenPacket& packet) const {
  return maxPacketSizeKb_ != 0 && packet.size / 1024 >= maxPacketSizeKb_;
}

bool PacketWriter::enoughSpace() {
  // Asking the file system before every message would cost a call per message. What this run
  // wrote since the last answer is taken off it instead, and the disk is asked again after a
  // megabyte, or at every message once the answer comes near the limit (others write there too).
  constexpr std::uint64_t recheckBytes = 1024 * 1024;
  const std::uint64_t limit = lowSpaceKb * 1024;
  if (!freeKnown_ || writtenSinceAsked_ >= recheckBytes || knownFree_ < limit + recheckBytes) {
    knownFree_ = freeSpace(outboundDir_);
    writtenSinceAsked_ = 0;
    freeKnown_ = true;
  }
  return knownFree_ - std::min(writtenSinceAsked_, knownFree_) >= limit;
}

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
    if (!enoughSpace()) {
      finishAll();
      bundleNow_();
      freeKnown_ = false;  // bundling deleted the packets it took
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
  PacketHeader fields = newPacketHeader(own, via, now);
  if (passwordFor_) fields.password = passwordFor_(via);
  auto header = encodePacketHeader(fields);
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
  writtenSinceAsked_ += bytes.size();
}

bool PacketWriter::finishPacket(const std::string& path) {
  File file = openSpoolFileOrLog(path, File::Mode::Append);
  if (!file.isOpen()) {
    if (file.refusal() != File::Refusal::none || file.errorNumber() == ENOENT) return false;
    fatalError(ErrorCode::openFailed, path);
  }
  std::uint64_t length = file.size().value_or(0);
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
  // The packets of this run are whole; those found on disk are repaired first.
  std::set<std::string> whole;
  for (const auto& [via, packets] : open_)
    for (const OpenPacket& packet : packets) whole.insert(packet.path);
  closeAll();
  open_.clear();
  loaded_ = false;  // packets left open (a taken *.PKT name) are found again by their header
  for (const FoundFile& entry : findFileNames(joinPath(outboundDir_, "*.OUT"))) {
    if (!whole.count(entry.path) && !repairOpenPacket(entry.path)) continue;
    finishPacket(entry.path);
  }
}

}  // namespace orv

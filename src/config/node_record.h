#pragma once
// ORVEX.ND: one NodeRecord of 97 bytes per linked system, no header.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/fido_address.h"

namespace orv {

namespace nodeFlag {
constexpr std::uint8_t remoteMaintenance = 0x01;
constexpr std::uint8_t direct = 0x02;
constexpr std::uint8_t autoCapability = 0x04;
constexpr std::uint8_t autoAdded = 0x08;
}  // namespace nodeFlag

namespace nodeStatus {
constexpr std::uint8_t normal = 0;
constexpr std::uint8_t hold = 1;
constexpr std::uint8_t crash = 2;
}  // namespace nodeStatus

constexpr std::uint8_t noCompression = 255;

struct NodeRecord {
  FidoAddress address;
  std::array<char, 21> password{};
  std::uint8_t status = nodeStatus::normal;
  std::uint8_t packer = 0;  // index into ConfigRecord.packers, noCompression for none
  std::array<char, 27> groups{};
  std::uint16_t capability = 0;  // 1 = type 2+ packets, 0 = plain type 2 only
  std::uint8_t nodeFlags = 0;
  std::array<std::uint8_t, 36> reserved61{};  // not used here, carried through

  static constexpr std::size_t size = 97;
};

NodeRecord decodeNodeRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeNodeRecord(const NodeRecord& record);

}  // namespace orv

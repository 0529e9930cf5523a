#pragma once
// ORVEX.AR holds one AreaRecord of 686 bytes per echo area; ORVEX.AX holds one AreaIndexEntry
// of 54 bytes per area with its name, board, group, record number and traffic counters.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "foundation/fido_address.h"

namespace orv {

namespace areaFlag {
constexpr std::uint8_t active = 0x01;
constexpr std::uint8_t passthrough = 0x02;
constexpr std::uint8_t tinySeenBys = 0x04;
constexpr std::uint8_t secure = 0x08;
constexpr std::uint8_t keepSeenBys = 0x10;
constexpr std::uint8_t deleted = 0x40;
constexpr std::uint8_t autoAdded = 0x80;
}  // namespace areaFlag

struct AreaRecord {
  std::array<char, 41> areaName{};
  std::array<char, 61> comment{};
  std::uint8_t board = 0;
  char group = 0;
  std::array<char, 64> originLine{};
  std::uint8_t originAka = 0;  // 1-based index into ConfigRecord.addresses, 0 = none
  std::array<std::uint8_t, 16> seenByAkas{};
  std::uint8_t areaFlags = 0;
  std::uint16_t statMessages = 0;
  std::uint16_t statDupes = 0;
  std::array<std::uint8_t, 8> reserved190{};  // belongs to the mail processor, carried through
  std::uint8_t keepDays = 0;
  std::uint16_t keepMessages = 0;
  std::array<std::uint8_t, 5> reserved201{};  // belongs to the mail processor, carried through
  std::array<FidoAddress, 60> exports{};

  static constexpr std::size_t size = 686;

  bool isActive() const { return (areaFlags & areaFlag::active) != 0; }
  bool isDeleted() const { return (areaFlags & areaFlag::deleted) != 0; }
  bool isPassthrough() const { return (areaFlags & areaFlag::passthrough) != 0; }
  // The used entries at the front of the export list (the first zone 0 ends it).
  std::size_t exportCount() const;
};

struct AreaIndexEntry {
  std::array<char, 41> areaName{};
  std::uint8_t board = 0;
  char group = 0;
  std::uint16_t statMessages = 0;
  std::uint16_t statDupes = 0;
  std::uint16_t recordNumber = 0;  // 1-based position of the record in ORVEX.AR
  std::array<std::uint8_t, 5> reserved49{};

  static constexpr std::size_t size = 54;
};

// Decode exactly `size` bytes (the caller checks the length); encode gives exactly `size` bytes.
AreaRecord decodeAreaRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeAreaRecord(const AreaRecord& record);
AreaIndexEntry decodeAreaIndexEntry(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeAreaIndexEntry(const AreaIndexEntry& entry);

// A record as the editor creates it: group '?', origin and SEEN-BY the primary address,
// active, and the default origin line of the configuration.
AreaRecord newAreaRecord(const ConfigRecord& config);

// The index entry of a record: zero bytes with name, board, group and counters copied.
AreaIndexEntry indexEntryFor(const AreaRecord& record, std::uint16_t recordNumber);

}  // namespace orv

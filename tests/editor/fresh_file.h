/*
 * Builds the 14620-byte image of the configuration file for a system that had none. Every byte is
 * zero except the fields set here. fdSet chooses the byte at 1464, and statsResetTime is stored at
 * 1449 low byte first.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

namespace orv::editor {

// ORVEX.CF of a system that had none, written out field by field from the record layout.
inline std::vector<uint8_t> expectedFreshFile(bool fdSet, uint32_t statsResetTime) {
  std::vector<uint8_t> bytes(14620, 0);
  // Copies only the characters with no terminator, so the zero fill of the vector ends each text.
  auto text = [&](size_t offset, const char* value) { std::memcpy(&bytes[offset], value, std::strlen(value)); };
  bytes[0] = 1;
  bytes[1] = 21;
  // Twelve 23-byte entries start at offset 167: six named FidoNet numbered 1 to 6 and six named
  // SIGnet numbered 24 to 29, each number in byte 21 of its entry.
  for (size_t i = 0; i < 6; ++i) {
    text(167 + i * 23, "FidoNet");
    bytes[167 + i * 23 + 21] = static_cast<uint8_t>(1 + i);
    text(167 + (6 + i) * 23, "SIGnet");
    bytes[167 + (6 + i) * 23 + 21] = static_cast<uint8_t>(24 + i);
  }
  bytes[873] = 0x1A;
  bytes[874] = 0x29;
  bytes[875] = 0x35;
  bytes[876] = 0x3F;
  for (size_t i = 0; i < 4; ++i) bytes[1449 + i] = static_cast<uint8_t>(statsResetTime >> (8 * i));
  bytes[1457] = 3000 & 0xFF;
  bytes[1458] = 3000 >> 8;
  bytes[1464] = fdSet ? 0x00 : 0x08;
  bytes[1465] = 0x0A;
  const char* packers[] = {"Arc.Exe mw", "Arj.Exe m -c -e -y -i", "Lha.Exe m /mnt", "Pak.Exe m /WN /ST /P",
                           "PkArc.Exe -ot m", "PkZip.Exe -m -ex -o", "Zoo.Exe aMPh:"};
  // Seven 40-byte command lines start at 1574, and seven more start at 1974 below.
  for (size_t i = 0; i < 7; ++i) text(1574 + i * 40, packers[i]);
  const char* unpackers[] = {"Arc.Exe xw", "Arj.Exe e -c -i -y", "PkXArc.Exe -r", "PKUnZip.Exe -ed -o",
                             "Lha.Exe e /cmn", "Zoo.Exe eO", "Pak.Exe e /WA"};
  for (size_t i = 0; i < 7; ++i) text(1974 + i * 40, unpackers[i]);
  return bytes;
}

}  // namespace orv::editor

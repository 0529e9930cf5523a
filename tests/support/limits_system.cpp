/*
 * Fills a configuration record, an area list and a node list with values at the edges of their
 * fields and writes them with orvconf's own encoders. The files are written in order: ORVEX.CF,
 * then the area files, then the node file. The first write that fails returns false. Texts come
 * from textOf cycling through a mix of code page 437 characters, started at different offsets so
 * that neighbouring fields differ. Unused and reserved bytes get fixed patterns, so a save that
 * loses them shows up on reading.
 */
#include "support/limits_system.h"

#include <algorithm>
#include <cstring>

#include "config/area_files.h"
#include "config/area_record.h"
#include "config/node_files.h"
#include "config/node_record.h"
#include "platform/files.h"

namespace orv {
namespace {

// The field is zeroed, then at most N bytes are copied. Embedded NULs are copied too. A text of N
// bytes or more leaves the field with no terminator.
template <std::size_t N>
void fill(std::array<char, N>& field, const std::string& bytes) {
  field.fill('\0');
  std::memcpy(field.data(), bytes.data(), std::min(bytes.size(), N));
}

// A text of `length` bytes from the code page 437 characters in `alphabet`, in turn.
std::string textOf(std::size_t length, const std::string& alphabet) {
  std::string text;
  // textOf(5, "log") gives "loglo".
  for (std::size_t i = 0; i < length; ++i) text += alphabet[i % alphabet.size()];
  return text;
}

// Letters, digits, the upper half (accents, box drawing, Greek) and the characters that need
// escapes in the text; no blanks at the ends, which every save trims.
const std::string cp437Mix = "Az9\x82\x84\x94\x81\xE1\xB0\xC9\xCD\xBB\xE0\xFF\"\\#,=[]\x7F\x01";

}  // namespace

bool writeSystemAtItsLimits(const std::string& configDir) {
  ConfigRecord c = freshConfigRecord(false);
  fill(c.sysopName, textOf(36, cp437Mix));
  for (std::uint16_t i = 0; i < 16; ++i) {
    // Zones count down from 65535 while the node counts up: i = 3 gives {65532, 65535, 3, 65535}.
    c.addresses[i] = {static_cast<std::uint16_t>(65535 - i), 65535, static_cast<std::uint16_t>(i), 65535};
    c.netmailBoards[i] = static_cast<std::uint8_t>(200 - i);
  }
  for (std::uint16_t i = 0; i < 30; ++i) {
    // Domain zones run from 1 to 29, and the last one is 65535.
    c.domains[i].zone = static_cast<std::uint16_t>(i == 29 ? 65535 : i + 1);
    // substr(i % 5) starts the alphabet at one of five offsets, so adjacent domain names differ.
    fill(c.domains[i].name, textOf(20, cp437Mix.substr(i % 5)));
  }
  c.productCodes = {0xFF, 0x01, 0x1A, 0x29, 0x35, 0x3F, 0x80, 0x00, 0x7E, 0x10};
  c.unused883 = {1, 2, 3, 4, 5, 6};
  // One slash plus 78 characters, 79 bytes in all, before fill cuts the text to the field's size.
  fill(c.netmailPath, "/" + textOf(78, cp437Mix));
  fill(c.inboundPath, textOf(79, "inbound/"));
  fill(c.outboundPath, textOf(79, cp437Mix.substr(3)));
  fill(c.messageBasePath, "/var/spool/msgbase");
  c.unused1209.fill(0x55);
  fill(c.logFileName, textOf(79, "log"));
  c.unused1369[79] = 0xAA;
  c.statsResetTime = 0xFFFFFFFF;
  c.packResetCounter = 65535;
  c.maxPacketSize = 65535;
  c.dupeRecords = 65535;
  c.msgidCounter = 65535;
  c.badBoard = 200;
  c.dupeBoard = 199;
  c.logFormat = 3;
  c.optionsA = 0xFF;
  c.optionsB = 0xFF;
  c.replyDays = 65535;
  fill(c.replyTextFile, textOf(13, cp437Mix));
  fill(c.defaultOrigin, textOf(62, cp437Mix));
  c.unused1545 = {0x99};
  fill(c.ambrelHelpFile, textOf(13, "HELP"));
  fill(c.autoAddedLog, textOf(13, cp437Mix.substr(7)));
  for (std::size_t i = 0; i < 10; ++i) fill(c.packers[i], textOf(39, cp437Mix.substr(i)));
  for (std::size_t i = 0; i < 8; ++i) fill(c.unpackers[i], textOf(39, cp437Mix.substr(i + 2)));
  // The length-taking constructor keeps the NUL and "behind"; a plain literal would end at the
  // NUL.
  fill(c.unpackers[1], std::string("ARJ\0behind", 10));       // bytes behind the terminator
  fill(c.unpackers[7], textOf(40, cp437Mix));                // no terminator at all
  for (std::uint16_t r = 0; r < 32; ++r) {
    PackRoute& route = c.packRoutes[r];
    route.via = {2, static_cast<std::uint16_t>(r + 1), 65535, r};
    for (std::uint16_t p = 0; p < 40; ++p) {
      RoutePattern& pattern = route.routed[p];
      // p % 5 cycles through five pattern shapes, so each route holds eight of each.
      switch (p % 5) {
        case 0: pattern = {static_cast<std::uint16_t>(p + 1), 0, 0, 0, 0x07}; break;
        case 1: pattern = {2, static_cast<std::uint16_t>(p), 0, 0, 0x06}; break;
        case 2: pattern = {2, 250, static_cast<std::uint16_t>(p), 0, 0x04}; break;
        case 3: pattern = {2, 250, 12, 65535, 0}; break;
        case 4: pattern = {3, 1, 2, 3, 0x0C}; break;  // a shape no form writes: kept as it is
      }
    }
  }
  for (std::uint16_t u = 0; u < 10; ++u) {
    UplinkEntry& uplink = c.uplinks[u];
    fill(uplink.areasFile, textOf(13, cp437Mix.substr(u)));
    fill(uplink.robotName, textOf(9, "AREAFIX"));
    fill(uplink.password, textOf(20, cp437Mix.substr(u + 1)));
    uplink.address = {65535, u, 65535, u};
  }
  c.unused14600.fill(0xEE);
  stampCurrentVersion(c);
  // configDir is joined without a separator, so it must be empty or end in '/'.
  if (replaceFileAtomically(configDir + "ORVEX.CF", encodeConfigRecord(c)) != ReplaceResult::Ok) return false;

  std::vector<AreaRecord> areas;
  AreaRecord full = newAreaRecord(c);
  fill(full.areaName, textOf(40, cp437Mix));
  fill(full.comment, textOf(60, cp437Mix.substr(1)));
  full.board = 200;
  full.group = 'Z';
  fill(full.originLine, textOf(63, cp437Mix.substr(2)));
  full.originAka = 16;
  for (std::uint8_t i = 0; i < 16; ++i) full.seenByAkas[i] = static_cast<std::uint8_t>(i + 1);
  full.areaFlags = 0xBF;  // everything but deleted
  full.statMessages = 65535;
  full.statDupes = 65534;
  full.reserved190.fill(0x19);
  full.keepDays = 255;
  full.keepMessages = 65535;
  full.reserved201 = {0, 0, 0, 0, 0x20};
  // Every export is zone 1 with the node number running from 0 to 59.
  for (std::uint16_t i = 0; i < 60; ++i) full.exports[i] = {1, static_cast<std::uint16_t>(i), 65535, 65535};
  areas.push_back(full);
  AreaRecord passthrough = newAreaRecord(c);
  fill(passthrough.areaName, "PASS");
  // The passthrough flag is added to the defaults that newAreaRecord derives from the
  // configuration.
  passthrough.areaFlags |= areaFlag::passthrough;
  areas.push_back(passthrough);
  AreaRecord odd = newAreaRecord(c);
  fill(odd.areaName, "ODD");
  odd.board = 1;
  odd.group = '\0';
  // A three-byte comment keeps "y" behind its terminator.
  fill(odd.comment, std::string("x\0y", 3));
  areas.push_back(odd);
  if (!writeAreaFiles(configDir, areas).ok()) return false;

  // nodes[2] keeps its default fields except the address, which is 65535 in all four parts.
  std::vector<NodeRecord> nodes(3);
  nodes[0].address = {1, 1, 1, 0};
  fill(nodes[0].password, textOf(20, cp437Mix));
  nodes[0].status = 2;
  nodes[0].packer = noCompression;
  fill(nodes[0].groups, "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  nodes[0].capability = 1;
  nodes[0].nodeFlags = 0xFF;
  nodes[0].reserved61.fill(0x61);
  nodes[1].address = {2, 280, 1, 0};
  nodes[1].packer = 9;
  fill(nodes[1].groups, "A1");  // not only letters
  nodes[1].status = 7;          // values the forms do not offer
  nodes[1].capability = 300;
  nodes[2].address = {65535, 65535, 65535, 65535};
  // The node file is written last, and its result is the function's result.
  return writeNodeFile(configDir, nodes).ok();
}


}  // namespace orv

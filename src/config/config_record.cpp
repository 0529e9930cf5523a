/*
 * Converts ORVEX.CF between bytes and ConfigRecord, and supplies the defaults and version rules
 * around it. decode and encode walk the fields in one and the same order through ByteReader and
 * ByteWriter. A field added or moved in one must move in the other too. The static_asserts at the
 * end check only that the sizes still add up to 14620, not the order. freshConfigRecord builds a
 * new system's record already stamped 1.21, and upgradeConfigRecord adjusts an older accepted one.
 */
#include "config/config_record.h"

namespace orv {

// Nine bytes: zone, net, node and point as u16, then the flags byte.
RoutePattern readRoutePattern(ByteReader& in) {
  RoutePattern p;
  p.zone = in.u16();
  p.net = in.u16();
  p.node = in.u16();
  p.point = in.u16();
  p.flags = in.u8();
  return p;
}

void writeRoutePattern(ByteWriter& out, const RoutePattern& p) {
  out.u16(p.zone);
  out.u16(p.net);
  out.u16(p.node);
  out.u16(p.point);
  out.u8(p.flags);
}

ConfigRecord decodeConfigRecord(std::span<const std::uint8_t> bytes) {
  ConfigRecord r;
  // first() needs at least ConfigRecord::size bytes in the span; any bytes beyond it are ignored.
  ByteReader in(bytes.first(ConfigRecord::size));
  r.versionMajor = in.u8();
  r.versionMinor = in.u8();
  in.raw(r.sysopName);
  // Sixteen addresses, then thirty domain entries of 23 bytes each, 690 bytes in all.
  for (auto& a : r.addresses) a = readAddress(in);
  for (auto& d : r.domains) {
    in.raw(d.name);
    d.zone = in.u16();
  }
  in.raw(r.netmailBoards);
  in.raw(r.productCodes);
  // Unused bytes are read and written back unchanged, so they survive a rewrite.
  in.raw(r.unused883);
  in.raw(r.netmailPath);
  in.raw(r.inboundPath);
  in.raw(r.outboundPath);
  in.raw(r.messageBasePath);
  in.raw(r.unused1209);
  in.raw(r.logFileName);
  in.raw(r.unused1369);
  r.statsResetTime = in.u32();
  r.packResetCounter = in.u16();
  r.maxPacketSize = in.u16();
  r.dupeRecords = in.u16();
  r.msgidCounter = in.u16();
  r.badBoard = in.u8();
  r.dupeBoard = in.u8();
  r.logFormat = in.u8();
  r.optionsA = in.u8();
  r.optionsB = in.u8();
  r.replyDays = in.u16();
  in.raw(r.replyTextFile);
  in.raw(r.defaultOrigin);
  in.raw(r.unused1545);
  in.raw(r.ambrelHelpFile);
  in.raw(r.autoAddedLog);
  for (auto& p : r.packers) in.raw(p);
  for (auto& u : r.unpackers) in.raw(u);
  // Each of the 32 routes holds its via address, then its 40 patterns: 368 bytes per route.
  for (auto& route : r.packRoutes) {
    route.via = readAddress(in);
    for (auto& pattern : route.routed) pattern = readRoutePattern(in);
  }
  for (auto& up : r.uplinks) {
    in.raw(up.areasFile);
    in.raw(up.robotName);
    in.raw(up.password);
    up.address = readAddress(in);
  }
  in.raw(r.unused14600);
  return r;
}

std::vector<std::uint8_t> encodeConfigRecord(const ConfigRecord& r) {
  // Must emit exactly the fields decodeConfigRecord reads, in the same order.
  ByteWriter out(ConfigRecord::size);
  out.u8(r.versionMajor);
  out.u8(r.versionMinor);
  out.raw(r.sysopName);
  for (const auto& a : r.addresses) writeAddress(out, a);
  for (const auto& d : r.domains) {
    out.raw(d.name);
    out.u16(d.zone);
  }
  out.raw(r.netmailBoards);
  out.raw(r.productCodes);
  out.raw(r.unused883);
  out.raw(r.netmailPath);
  out.raw(r.inboundPath);
  out.raw(r.outboundPath);
  out.raw(r.messageBasePath);
  out.raw(r.unused1209);
  out.raw(r.logFileName);
  out.raw(r.unused1369);
  out.u32(r.statsResetTime);
  out.u16(r.packResetCounter);
  out.u16(r.maxPacketSize);
  out.u16(r.dupeRecords);
  out.u16(r.msgidCounter);
  out.u8(r.badBoard);
  out.u8(r.dupeBoard);
  out.u8(r.logFormat);
  out.u8(r.optionsA);
  out.u8(r.optionsB);
  out.u16(r.replyDays);
  out.raw(r.replyTextFile);
  out.raw(r.defaultOrigin);
  out.raw(r.unused1545);
  out.raw(r.ambrelHelpFile);
  out.raw(r.autoAddedLog);
  for (const auto& p : r.packers) out.raw(p);
  for (const auto& u : r.unpackers) out.raw(u);
  for (const auto& route : r.packRoutes) {
    writeAddress(out, route.via);
    for (const auto& pattern : route.routed) writeRoutePattern(out, pattern);
  }
  for (const auto& up : r.uplinks) {
    out.raw(up.areasFile);
    out.raw(up.robotName);
    out.raw(up.password);
    writeAddress(out, up.address);
  }
  out.raw(r.unused14600);
  return out.take();
}

ConfigRecord freshConfigRecord(bool fdEnvironmentSet) {
  ConfigRecord r;
  stampCurrentVersion(r);
  // Seven commands fill packers 0 to 6, and slots 7 to 9 stay zero; the unpackers likewise fill 0
  // to 6 of 8, leaving slot 7 zero.
  static const char* const packers[] = {"Arc.Exe mw",      "Arj.Exe m -c -e -y -i", "Lha.Exe m /mnt",
                                        "Pak.Exe m /WN /ST /P", "PkArc.Exe -ot m", "PkZip.Exe -m -ex -o",
                                        "Zoo.Exe aMPh:"};
  for (std::size_t i = 0; i < std::size(packers); ++i) setFieldText(r.packers[i], packers[i]);
  static const char* const unpackers[] = {"Arc.Exe xw",     "Arj.Exe e -c -i -y", "PkXArc.Exe -r",
                                          "PKUnZip.Exe -ed -o", "Lha.Exe e /cmn", "Zoo.Exe eO",
                                          "Pak.Exe e /WA"};
  for (std::size_t i = 0; i < std::size(unpackers); ++i) setFieldText(r.unpackers[i], unpackers[i]);
  // The Binkley environment bit is set only when the FD environment is not.
  if (!fdEnvironmentSet) r.optionsA |= options::binkleyEnvironment;
  r.optionsB = options::truncateSentMail | options::allowRescanRequest;
  r.dupeRecords = 3000;
  // Six passes fill twelve domains: 0 to 5 are FidoNet with zones 1 to 6, and 6 to 11 are SIGnet
  // with zones 24 to 29. Domains 12 to 29 stay empty.
  for (std::uint16_t i = 0; i < 6; ++i) {
    setFieldText(r.domains[i].name, "FidoNet");
    r.domains[i].zone = static_cast<std::uint16_t>(1 + i);
    setFieldText(r.domains[6 + i].name, "SIGnet");
    r.domains[6 + i].zone = static_cast<std::uint16_t>(24 + i);
  }
  r.productCodes = freshProductCodes;
  return r;
}

bool configVersionAccepted(const ConfigRecord& record) {
  return record.versionMajor == 1 || record.versionMinor >= 19;
}

void upgradeConfigRecord(ConfigRecord& record) {
  // Only minor 20 is touched; other accepted versions keep their product codes.
  if (record.versionMinor == 20) record.productCodes = freshProductCodes;
}

void stampCurrentVersion(ConfigRecord& record) {
  record.versionMajor = ConfigRecord::currentMajor;
  record.versionMinor = ConfigRecord::currentMinor;
}

}  // namespace orv

namespace orv {
// The layout adds up to the record size: one field wrong and this fails to compile.
static_assert(2 + 37 + 16 * FidoAddress::size + 30 * DomainEntry::size + 16 + 10 + 6 + 7 * 80 + 4 + 4 * 2 + 5 + 2 +
                  14 + 63 + 1 + 14 + 14 + 10 * 40 + 8 * 40 + 32 * PackRoute::size + 10 * UplinkEntry::size + 20 ==
              ConfigRecord::size);
// 368 bytes is the via address plus 40 × 9, which makes FidoAddress::size 8.
static_assert(PackRoute::size == FidoAddress::size + 40 * RoutePattern::size);
// 14 + 10 + 21 gives 45 bytes of text, plus the 8-byte address makes 53.
static_assert(UplinkEntry::size == 14 + 10 + 21 + FidoAddress::size);
}  // namespace orv

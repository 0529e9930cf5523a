/*
 * Builds inputs and expected bytes for orvout tests. A PackerSystem writes *.MSG files into its
 * netmail directory, runs orvoutMain in-process with console output captured, and reads the
 * outbound directory back. netmailBytes encodes the stored-message form that the packer reads.
 * expectedHeader and expectedMessage write the packet form field by field with ByteWriter, so a
 * test compares orvout's file with bytes built here. concat joins a header, records and the
 * two-byte terminator into one expected file.
 */
#include "packer/packer_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/netmail_file.h"
#include "packer/orvout.h"
#include "packer/run_lock.h"
#include "platform/console.h"
#include "platform/files.h"

namespace orv {

PackerSystem::PackerSystem() {
  // Any later change to config needs another writeConfig before the run, as the size-limit and
  // route tests do.
  config.badBoard = 1;
  writeConfig();
}

std::string PackerSystem::msgPath(unsigned number) const { return joinPath(netmailDir(), strprintf("%u.MSG", number)); }

void PackerSystem::writeMsg(unsigned number, const NetmailFields& fields) const {
  dir.writeFile(strprintf("netmail/%u.MSG", number), netmailBytes(fields));
}

std::vector<std::uint8_t> netmailBytes(const NetmailFields& fields) {
  StoredMessageHeader header;
  setFieldText(header.fromUserName, fields.from);
  setFieldText(header.toUserName, fields.to);
  setFieldText(header.subject, fields.subject);
  setFieldText(header.dateTime, fields.date);
  header.origNet = fields.origNet;
  header.origNode = fields.origNode;
  header.destNet = fields.destNet;
  header.destNode = fields.destNode;
  header.attribute = fields.attribute;
  auto bytes = encodeStoredMessageHeader(header);
  // The text follows the encoded header directly, and one NUL ends it; readTossedMessages cuts at
  // that NUL.
  bytes.insert(bytes.end(), fields.text.begin(), fields.text.end());
  bytes.push_back(0);
  return bytes;
}

RunResult PackerSystem::orvout(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"orvout"};
  argv.insert(argv.end(), args.begin(), args.end());
  // The capture is read only after orvoutMain returns, while it is still alive, so out and err
  // hold everything the run printed.
  ConsoleCapture capture;
  RunResult result;
  result.status = orvoutMain(argv);
  result.out = capture.out();
  result.err = capture.err();
  return result;
}

std::vector<std::string> PackerSystem::outboundNames() const {
  std::vector<std::string> names;
  for (const DirEntry& e : findFiles(joinPath(outboundDir(), "*")))
    if (e.name != runLockFileName) names.push_back(e.name);
  return names;
}

std::vector<std::uint8_t> PackerSystem::outboundBytes(const std::string& name) const {
  return dir.readBytes("outbound/" + name);
}

std::vector<TossedMessage> readTossedMessages(const std::string& directory) {
  std::vector<TossedMessage> messages;
  for (const DirEntry& entry : findFiles(joinPath(directory, "*.msg"))) {
    // A file that cannot be read becomes empty, fails the size expectation and is skipped rather
    // than decoded.
    auto bytes = readWholeFile(entry.path).value_or(std::vector<std::uint8_t>{});
    EXPECT_GE(bytes.size(), StoredMessageHeader::size) << entry.name;
    if (bytes.size() < StoredMessageHeader::size) continue;
    std::string text(bytes.begin() + StoredMessageHeader::size, bytes.end());
    // With no NUL in the text, find returns npos and substr keeps the whole remainder.
    messages.push_back({decodeStoredMessageHeader(bytes), text.substr(0, text.find('\0'))});
  }
  return messages;
}

// Example: a moment of 255 gives "000000FF"; the value is truncated to unsigned before formatting.
std::string packetBaseName(std::time_t moment) { return strprintf("%08X", static_cast<unsigned>(moment)); }

std::vector<std::uint8_t> expectedHeader(const FidoAddress& o, const FidoAddress& d, std::uint16_t year,
                                         std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                         std::uint16_t minute, std::uint16_t second) {
  ByteWriter w;
  // Twelve words: origin node, destination node, six date and time words, a zero word, packet type
  // 2, then origin and destination net.
  for (std::uint16_t v : {o.node, d.node, year, month, day, hour, minute, second, std::uint16_t{0}, std::uint16_t{2},
                          o.net, d.net})
    w.u16(v);
  w.u8(0x4B);  // product code, low byte
  w.u8(1);     // major revision
  // These eight bytes sit at offsets 26 to 33, where the password test reads them back.
  for (int i = 0; i < 8; ++i) w.u8(0);  // password
  w.u16(o.zone);
  w.u16(d.zone);
  w.u16(0);  // auxiliary net
  w.u8(0x00);
  w.u8(0x01);  // capability word, byte-swapped copy
  w.u8(0);     // product code, high byte
  w.u8(21);    // minor revision
  w.u8(0x01);
  w.u8(0x00);  // capability word
  // Zones repeat here, then points, then four bytes: 24 + 10 + 6 + 6 + 8 + 4 = 58 bytes in all.
  w.u16(o.zone);
  w.u16(d.zone);
  w.u16(o.point);
  w.u16(d.point);
  w.u32(0);  // product data
  return w.take();
}

std::vector<std::uint8_t> expectedMessage(const NetmailFields& fields, std::uint16_t destNet, std::uint16_t destNode,
                                          std::uint16_t attribute, const std::string& date) {
  ByteWriter w;
  // Type 2, origin node, destination node, origin net, destination net, attribute, then a zero
  // word: 14 bytes. Destination and attribute come from the arguments because orvout rewrites
  // them.
  for (std::uint16_t v : {std::uint16_t{2}, fields.origNode, destNode, fields.origNet, destNet, attribute, std::uint16_t{0}})
    w.u16(v);
  std::string field = date;
  // The date is padded with NULs or cut to exactly 20 bytes; the 19-character default gets one
  // NUL.
  field.resize(20, '\0');
  for (char c : field) w.u8(static_cast<std::uint8_t>(c));
  // The to-name comes before the from-name, and every string, the text included, gets its own NUL.
  // With the defaults the record is 14 + 20 + 11 + 10 + 6 + 13 = 74 bytes.
  for (const std::string* s : {&fields.to, &fields.from, &fields.subject, &fields.text}) {
    for (char c : *s) w.u8(static_cast<std::uint8_t>(c));
    w.u8(0);
  }
  return w.take();
}

std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> all;
  // Parts are joined in the order given; a {0, 0} part is the packet terminator.
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace orv

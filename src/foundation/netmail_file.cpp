/*
 * Reads and writes the 190-byte stored message header field by field in a fixed order, numbers new
 * message files, and builds the control lines that open each message written. createMessageFile
 * starts from the highest number found in the directory and takes names by exclusive creation.
 * netmailKludges joins the INTL, MSGID, TOPT, FMPT and PID lines. Each MSGID line takes the run's
 * next serial, so messages receive serials in the order they are built.
 */
#include "foundation/netmail_file.h"

#include <cerrno>

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/dates.h"
#include "foundation/format.h"
#include "foundation/msgid_serials.h"
#include "foundation/startup.h"

namespace orv {

StoredMessageHeader decodeStoredMessageHeader(std::span<const std::uint8_t> bytes) {
  StoredMessageHeader h;
  // Only the first 190 bytes are read; the message text after them plays no part here.
  ByteReader in(bytes.first(StoredMessageHeader::size));
  in.raw(h.fromUserName);
  in.raw(h.toUserName);
  in.raw(h.subject);
  in.raw(h.dateTime);
  h.timesRead = in.u16();
  h.destNode = in.u16();
  h.origNode = in.u16();
  h.cost = in.u16();
  h.origNet = in.u16();
  h.destNet = in.u16();
  h.destZone = in.u16();
  h.origZone = in.u16();
  h.destPoint = in.u16();
  h.origPoint = in.u16();
  h.replyTo = in.u16();
  h.attribute = in.u16();
  h.nextReply = in.u16();
  return h;
}

StoredMessageHeader outgoingHeader(const std::string& from, const std::string& to, const std::string& subject,
                                   const FidoAddress& destination, const FidoAddress& origin,
                                   std::uint16_t attribute) {
  StoredMessageHeader header;
  setFieldText(header.fromUserName, from);
  setFieldText(header.toUserName, to);
  setFieldText(header.subject, subject);
  setFieldText(header.dateTime, formatMessageDate(currentDate()));
  header.destZone = destination.zone;
  header.destNet = destination.net;
  header.destNode = destination.node;
  header.destPoint = destination.point;
  header.origZone = origin.zone;
  header.origNet = origin.net;
  header.origNode = origin.node;
  header.origPoint = origin.point;
  header.attribute = attribute;
  return header;
}

std::vector<std::uint8_t> encodeStoredMessageHeader(const StoredMessageHeader& h) {
  ByteWriter out(StoredMessageHeader::size);
  out.raw(h.fromUserName);
  out.raw(h.toUserName);
  out.raw(h.subject);
  out.raw(h.dateTime);
  out.u16(h.timesRead);
  out.u16(h.destNode);
  out.u16(h.origNode);
  out.u16(h.cost);
  out.u16(h.origNet);
  out.u16(h.destNet);
  out.u16(h.destZone);
  out.u16(h.origZone);
  out.u16(h.destPoint);
  out.u16(h.origPoint);
  out.u16(h.replyTo);
  out.u16(h.attribute);
  out.u16(h.nextReply);
  return out.take();
}

// Four text fields of 36, 36, 72 and 20 bytes plus thirteen 16-bit numbers make up the 190 bytes.
static_assert(36 + 36 + 72 + 20 + 13 * 2 == StoredMessageHeader::size);

std::uint16_t highestMessageNumber(const std::string& directory) {
  std::uint16_t highest = 0;
  for (const DirEntry& entry : findFiles(joinPath(directory, "*.MSG"))) {
    unsigned long number = 0;
    for (char c : entry.name) {  // leading digits; a name that is not a number counts 0
      if (c < '0' || c > '9') break;
      // Masking to 32 bits keeps a long run of digits from overflowing, and only the low 16 bits
      // are kept, so "70000.MSG" counts as 4464.
      number = (number * 10 + static_cast<unsigned>(c - '0')) & 0xFFFFFFFFul;
    }
    auto value = static_cast<std::uint16_t>(number);
    if (value > highest) highest = value;
  }
  return highest;
}

std::uint16_t highestMessageNumber() { return highestMessageNumber(fieldText(config().netmailPath)); }

NewMessageFile createMessageFile(const std::string& directory) {
  NewMessageFile created;
  std::uint16_t number = highestMessageNumber(directory);
  // Each try takes the next number; a name taken meanwhile by another program is skipped.
  for (unsigned tries = 0; tries < 65536; ++tries) {
    ++number;
    if (number == 0) continue;
    std::string path = joinPath(directory, strprintf("%u.msg", unsigned{number}));
    File file = File::open(path, File::Mode::CreateExclusive);
    if (file.isOpen()) {
      // The number is ours only when no file holds it in another case (N.MSG).
      if (findFiles(path).size() > 1) {
        file.close();
        removeFile(path);
        continue;
      }
      created.file = std::move(file);
      created.number = number;
      created.path = path;
      return created;
    }
    // Any error other than an existing name ends the search; the result then carries the path but
    // no open file.
    if (file.errorNumber() != EEXIST) {
      created.path = path;
      return created;
    }
  }
  // Every number was taken: the result has no open file and an empty path.
  return created;
}

NewMessageFile createMessageFile() { return createMessageFile(fieldText(config().netmailPath)); }

std::string makeMsgidLine(const FidoAddress& origin) {
  MsgidSerial serial = takeMsgidSerial();
  // Example: node 5000 gives 5000 mod 4096 = 904, printed as 388; a time part 0x12345 keeps 2345;
  // counter 0x1A ends the serial in a.
  unsigned nodePart = origin.node % 4096u;
  unsigned timePart = serial.second & 0xFFFFu;
  unsigned counterPart = serial.counter % 16u;
  std::string domain = zoneDomain(origin.zone);
  // The point is written into the address only when it is not 0.
  if (origin.point != 0)
    return strprintf("%s %u:%u/%u.%u%s %03x%04x%01x\r", kludge::msgid, unsigned{origin.zone}, unsigned{origin.net},
                     unsigned{origin.node}, unsigned{origin.point}, domain.c_str(), nodePart, timePart, counterPart);
  return strprintf("%s %u:%u/%u%s %03x%04x%01x\r", kludge::msgid, unsigned{origin.zone}, unsigned{origin.net},
                   unsigned{origin.node}, domain.c_str(), nodePart, timePart, counterPart);
}

std::string makePidLine() { return strprintf("%s %s %u.%02u\r", kludge::pid, "ORVEX", 1u, 21u); }

std::string netmailKludges(bool severalZones, const FidoAddress& destination, const FidoAddress& origin) {
  std::string lines;
  // INTL carries only zone:net/node of both ends; the points go into the TOPT and FMPT lines.
  if (severalZones || origin.zone != destination.zone)
    lines += strprintf("%s%u:%u/%u %u:%u/%u\r", kludge::intl, unsigned{destination.zone}, unsigned{destination.net},
                       unsigned{destination.node}, unsigned{origin.zone}, unsigned{origin.net}, unsigned{origin.node});
  lines += makeMsgidLine(origin);
  if (destination.point != 0) lines += strprintf("%s%u\r", kludge::topt, unsigned{destination.point});
  if (origin.point != 0) lines += strprintf("%s%u\r", kludge::fmpt, unsigned{origin.point});
  lines += makePidLine();
  return lines;
}

bool writeNetmailKludges(bool severalZones, const FidoAddress& destination, const FidoAddress& origin, File& file) {
  return file.writeAll(netmailKludges(severalZones, destination, origin));
}

}  // namespace orv

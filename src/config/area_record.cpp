/*
 * Converts area records and index entries to and from their fixed byte layouts, field by field in
 * the order the structs declare them. It also builds the editor's new records and the index entry
 * written for each record.
 */
#include "config/area_record.h"

#include "foundation/bytes.h"

namespace orv {

// Offsets follow from the sum: reserved190 starts at byte 190 and reserved201 at byte 201, and the
// 60 exports fill the last 480 bytes, so FidoAddress::size must be 8 for the record to total 686.
static_assert(41 + 61 + 1 + 1 + 64 + 1 + 16 + 1 + 2 + 2 + 8 + 1 + 2 + 5 + 60 * FidoAddress::size == AreaRecord::size);
// Likewise reserved49 starts at byte 49, after the 49 bytes of named fields, for 54 bytes in all.
static_assert(41 + 1 + 1 + 2 + 2 + 2 + 5 == AreaIndexEntry::size);

std::size_t AreaRecord::exportCount() const {
  std::size_t count = 0;
  while (count < exports.size() && exports[count].used()) ++count;
  return count;
}

AreaRecord decodeAreaRecord(std::span<const std::uint8_t> bytes) {
  AreaRecord r;
  // first() requires at least `size` bytes in the span; any beyond are ignored.
  ByteReader in(bytes.first(AreaRecord::size));
  in.raw(r.areaName);
  in.raw(r.comment);
  r.board = in.u8();
  r.group = static_cast<char>(in.u8());
  in.raw(r.originLine);
  r.originAka = in.u8();
  in.raw(r.seenByAkas);
  r.areaFlags = in.u8();
  r.statMessages = in.u16();
  r.statDupes = in.u16();
  in.raw(r.reserved190);
  r.keepDays = in.u8();
  r.keepMessages = in.u16();
  in.raw(r.reserved201);
  for (auto& address : r.exports) address = readAddress(in);
  return r;
}

std::vector<std::uint8_t> encodeAreaRecord(const AreaRecord& r) {
  ByteWriter out(AreaRecord::size);
  out.raw(r.areaName);
  out.raw(r.comment);
  out.u8(r.board);
  out.u8(static_cast<std::uint8_t>(r.group));
  out.raw(r.originLine);
  out.u8(r.originAka);
  out.raw(r.seenByAkas);
  out.u8(r.areaFlags);
  out.u16(r.statMessages);
  out.u16(r.statDupes);
  out.raw(r.reserved190);
  out.u8(r.keepDays);
  out.u16(r.keepMessages);
  out.raw(r.reserved201);
  for (const auto& address : r.exports) writeAddress(out, address);
  return out.take();
}

AreaIndexEntry decodeAreaIndexEntry(std::span<const std::uint8_t> bytes) {
  AreaIndexEntry e;
  ByteReader in(bytes.first(AreaIndexEntry::size));
  in.raw(e.areaName);
  e.board = in.u8();
  e.group = static_cast<char>(in.u8());
  e.statMessages = in.u16();
  e.statDupes = in.u16();
  e.recordNumber = in.u16();
  in.raw(e.reserved49);
  return e;
}

std::vector<std::uint8_t> encodeAreaIndexEntry(const AreaIndexEntry& e) {
  ByteWriter out(AreaIndexEntry::size);
  out.raw(e.areaName);
  out.u8(e.board);
  out.u8(static_cast<std::uint8_t>(e.group));
  out.u16(e.statMessages);
  out.u16(e.statDupes);
  out.u16(e.recordNumber);
  out.raw(e.reserved49);
  return out.take();
}

AreaRecord newAreaRecord(const ConfigRecord& config) {
  AreaRecord r;
  r.group = '?';
  r.originAka = 1;
  r.seenByAkas[0] = 1;
  r.areaFlags = areaFlag::active;
  std::string origin = fieldText(config.defaultOrigin);
  // An empty default origin leaves originLine all zero.
  if (!origin.empty()) setFieldText(r.originLine, origin);
  return r;
}

AreaIndexEntry indexEntryFor(const AreaRecord& record, std::uint16_t recordNumber) {
  AreaIndexEntry e;
  // reserved49 keeps its zero bytes; nothing of the record beyond these fields reaches the index.
  e.areaName = record.areaName;
  e.board = record.board;
  e.group = record.group;
  e.statMessages = record.statMessages;
  e.statDupes = record.statDupes;
  e.recordNumber = recordNumber;
  return e;
}

}  // namespace orv

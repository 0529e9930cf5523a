/*
 * Decodes and encodes ORVEX.ND records; encode writes the fields in exactly the order decode reads
 * them.
 */
#include "config/node_record.h"

#include "foundation/bytes.h"

namespace orv {

// 8 + 21 + 1 + 1 + 27 + 2 + 1 + 36 = 97, with the address taking 8 bytes.
static_assert(FidoAddress::size + 21 + 1 + 1 + 27 + 2 + 1 + 36 == NodeRecord::size);

NodeRecord decodeNodeRecord(std::span<const std::uint8_t> bytes) {
  NodeRecord r;
  ByteReader in(bytes.first(NodeRecord::size));
  r.address = readAddress(in);
  in.raw(r.password);
  r.status = in.u8();
  r.packer = in.u8();
  in.raw(r.groups);
  r.capability = in.u16();
  r.nodeFlags = in.u8();
  in.raw(r.reserved61);
  return r;
}

std::vector<std::uint8_t> encodeNodeRecord(const NodeRecord& r) {
  ByteWriter out(NodeRecord::size);
  writeAddress(out, r.address);
  out.raw(r.password);
  out.u8(r.status);
  out.u8(r.packer);
  out.raw(r.groups);
  out.u16(r.capability);
  out.u8(r.nodeFlags);
  out.raw(r.reserved61);
  return out.take();
}

}  // namespace orv

/*
 * A four-part net address of zone, net, node and point, with its 8-byte encoding as four 16-bit
 * numbers written and read in one order.
 */
#pragma once
#include <compare>
#include <cstdint>
#include <string>

#include "foundation/bytes.h"

namespace orv {

struct FidoAddress {
  std::uint16_t zone = 0;
  std::uint16_t net = 0;
  std::uint16_t node = 0;
  std::uint16_t point = 0;

  static constexpr std::size_t size = 8;
  // A zero zone marks an address as unset.
  bool used() const { return zone != 0; }
  // The defaulted comparison orders by zone first, then net, node and point.
  auto operator<=>(const FidoAddress&) const = default;
};

inline FidoAddress readAddress(ByteReader& in) {
  FidoAddress a;
  a.zone = in.u16();
  a.net = in.u16();
  a.node = in.u16();
  a.point = in.u16();
  return a;
}

inline void writeAddress(ByteWriter& out, const FidoAddress& a) {
  out.u16(a.zone);
  out.u16(a.net);
  out.u16(a.node);
  out.u16(a.point);
}

}  // namespace orv

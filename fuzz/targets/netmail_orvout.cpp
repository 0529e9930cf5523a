// A *.MSG as orvout reads it. The input is the whole file, put in the net mail directory of a
// sample system whose mail for zones 1 and 2 leaves through 2:280/1; orvout runs whole (scan,
// routing, packet, hand-off). Afterwards nothing outside the net mail, outbound and
// configuration directories has changed, every packet reads back whole, the message went into
// at most one packet with its text as the file held it, and a message left in place changed at
// most in its attribute word (the Sent mark): the header decodes and encodes byte for byte.
#include <algorithm>
#include <filesystem>

#include "foundation/netmail_file.h"
#include "packer/packet_format.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

constexpr std::size_t attributeOffset = 186;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes input(data, data + size);
  if (size >= StoredMessageHeader::size) {
    std::vector<std::uint8_t> header = encodeStoredMessageHeader(decodeStoredMessageHeader(input));
    FUZZ_CHECK(std::equal(header.begin(), header.end(), input.begin()));
  }

  FuzzSystem fuzz;
  const std::string message = fuzz.system.netmailDir() + "/7.msg";
  writeFileBytes(message, input);
  Snapshot outside = fuzz.everythingBut({"netmail/", "outbound/", "config/"});

  int status = fuzz.orvout();

  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"netmail/", "outbound/", "config/"}));
  if (status != 0) return 0;

  std::string text;  // what a packed copy of the message must carry
  if (input.size() >= StoredMessageHeader::size) {
    auto textBegin = input.begin() + StoredMessageHeader::size;
    text.assign(textBegin, std::find(textBegin, input.end(), 0));
  }
  std::size_t packed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fuzz.system.outboundDir())) {
    std::string name = entry.path().filename().string();
    if (name.size() < 4 || (name.substr(name.size() - 4) != ".PKT" && name.substr(name.size() - 4) != ".OUT")) continue;
    std::optional<DecodedPacket> packet = decodePacket(fileBytes(entry.path().string()));
    FUZZ_CHECK(packet && packet->terminated);
    for (const PackedMessage& m : packet->messages) {
      ++packed;
      FUZZ_CHECK(m.text == text);
    }
  }
  FUZZ_CHECK(packed <= 1);
  if (std::filesystem::exists(message)) {
    Bytes after = fileBytes(message);
    FUZZ_CHECK(after.size() == input.size());
    for (std::size_t i = 0; i < after.size(); ++i)
      if (i != attributeOffset && i != attributeOffset + 1) FUZZ_CHECK(after[i] == input[i]);
  } else {
    FUZZ_CHECK(packed == 1);  // only a packed Kill/Sent message is deleted
  }
  return 0;
}

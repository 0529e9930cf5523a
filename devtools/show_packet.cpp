// Prints a short decoded listing of FidoNet packets:
//   show_packet FILE...
// The header's addresses and date, then one line per message: from, to, subject, date, the
// attribute and the first line of text that is not a control line.
#include <cstdio>
#include <string>

#include "foundation/addresses.h"
#include "packer/packet_format.h"
#include "platform/files.h"

int main(int argc, char** argv) {
  int status = 0;
  for (int i = 1; i < argc; ++i) {
    auto bytes = orv::readWholeFile(argv[i]);
    auto packet = bytes ? orv::decodePacket(*bytes) : std::nullopt;
    if (!packet) {
      std::printf("%s: not a readable packet\n", argv[i]);
      status = 1;
      continue;
    }
    const orv::PacketHeader& h = packet->header;
    std::printf("%s: %s -> %s, created %04u-%02u-%02u %02u:%02u:%02u, %zu message(s)%s\n",
                orv::fileNameOf(argv[i]).c_str(), orv::formatAddress(h.origin).c_str(),
                orv::formatAddress(h.destination).c_str(), h.year, h.month + 1u, h.day, h.hour, h.minute, h.second,
                packet->messages.size(), packet->terminated ? "" : " (no end bytes)");
    for (const orv::PackedMessage& m : packet->messages) {
      std::string line;
      std::size_t start = 0;
      while (start < m.text.size()) {
        std::size_t end = m.text.find('\r', start);
        if (end == std::string::npos) end = m.text.size();
        if (m.text[start] != '\x01') {
          line = m.text.substr(start, end - start);
          break;
        }
        start = end + 1;
      }
      std::printf("   %u/%u -> %u/%u  \"%s\" to \"%s\"  [%s]  attr %04X  %s\n", m.origNet, m.origNode, m.destNet,
                  m.destNode, m.fromUserName.c_str(), m.toUserName.c_str(), m.dateTime.c_str(), m.attribute,
                  m.subject.c_str());
      if (!line.empty()) std::printf("      %s\n", line.c_str());
    }
  }
  return status;
}

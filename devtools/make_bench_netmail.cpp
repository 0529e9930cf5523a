// Writes a sample system with outgoing net mail for the orvout benchmark.
//   make_bench_netmail ROOT [MESSAGES] [DESTINATIONS]
// ROOT gets config/ORVEX.CF (main address 2:280/100, 32 pack routes: route i sends net i+1 of
// zone 2 via 2:(1001+i)/1) and netmail/ with MESSAGES (10000) *.MSG files addressed round the
// DESTINATIONS (1000) nodes 2:1/1 .. 2:32/32, each with its kludges and a few lines of text.
// The 32 via systems are nodes in ORVEX.ND that take their packets uncompressed, so orvout hands
// each packet to the mailer in a flow file, as crashmail leaves its packets in its outbound.
// It also writes ROOT/crashmail.prefs, the same routing for crashmail's SCAN of that directory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/netmail_file.h"
#include "platform/files.h"
#include "support/sample_config.h"
#include "support/system_builder.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_netmail ROOT [MESSAGES] [DESTINATIONS]\n");
    return 2;
  }
  std::string root = argv[1];
  unsigned messages = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 10000;
  unsigned destinations = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1000;
  orv::makeSampleDirectories(root);
  orv::ConfigRecord config = orv::sampleConfig(root);
  config.badBoard = 1;
  std::string prefs = orv::strprintf(
      "SYSOP \"Joe Sysop\"\nLOGFILE \"%s/crashmail.log\"\nLOGLEVEL 1\nDUPEFILE \"%s/cmtmp/dupes\" 200\nDUPEMODE IGNORE\nSTATSFILE \"%s/cmtmp/stats\"\nDEFAULTZONE 2\nINBOUND \"%s/inbound\"\n"
      "OUTBOUND \"%s/cmout\"\nTEMPDIR \"%s/cmtmp\"\nCREATEPKTDIR \"%s/cmtmp\"\nPACKETDIR \"%s/cmout\"\n"
      "AKA 2:280/100.0\nDOMAIN \"FidoNet\"\n",
      root.c_str(), root.c_str(), root.c_str(), root.c_str(), root.c_str(), root.c_str(), root.c_str(), root.c_str());
  std::vector<orv::NodeRecord> nodes;
  for (unsigned i = 0; i < 32; ++i) {
    auto& route = config.packRoutes[i];
    nodes.push_back(orv::SystemBuilder::makeNodeRecord(
        {.address = orv::strprintf("2:%u/1", 1001 + i), .packer = orv::noCompression}));
    route.via = orv::FidoAddress{2, static_cast<std::uint16_t>(1001 + i), 1, 0};
    route.routed[0] = orv::RoutePattern{2, static_cast<std::uint16_t>(i + 1), 0, 0, 0x06};
    prefs += orv::strprintf("NODE 2:%u/1.0 \"\" \"\" PACKNETMAIL\n", 1001 + i);
  }
  for (unsigned i = 0; i < 32; ++i)
    prefs += orv::strprintf("ROUTE \"2:%u/*.*\" \"2:%u/1.0\" 2:280/100.0\n", i + 1, 1001 + i);
  prefs += orv::strprintf("NETMAIL \"NETMAIL\" 2:280/100.0 MSG \"%s/netmail\"\n", root.c_str());
  if (!orv::writeSampleConfig(root, config)) return 1;
  auto nodeFile = orv::encodeNodeRecords(nodes);
  if (orv::replaceFileAtomically(root + "/config/ORVEX.ND", nodeFile) != orv::ReplaceResult::Ok) return 1;
  std::FILE* out = std::fopen((root + "/crashmail.prefs").c_str(), "w");
  if (!out) return 1;
  std::fputs(prefs.c_str(), out);
  std::fclose(out);

  for (unsigned n = 1; n <= messages; ++n) {
    unsigned d = n % destinations;
    auto net = static_cast<std::uint16_t>(1 + d % 32), node = static_cast<std::uint16_t>(1 + d / 32);
    orv::StoredMessageHeader header;
    orv::setFieldText(header.fromUserName, "Joe Sysop");
    orv::setFieldText(header.toUserName, orv::strprintf("Sysop of %u/%u", net, node));
    orv::setFieldText(header.subject, orv::strprintf("Routing question number %u", n));
    orv::setFieldText(header.dateTime, orv::strprintf("%02u Dec 25  %02u:%02u:%02u", 1 + n % 28, n % 24, n % 60, n % 59));
    header.origNet = 280;
    header.origNode = 100;
    header.destNet = net;
    header.destNode = node;
    header.destZone = header.origZone = 2;
    header.attribute = 0x0101;  // Private, Local: marked Sent once packed, as crashmail does
    auto bytes = orv::encodeStoredMessageHeader(header);
    std::string text = orv::strprintf("\x01MSGID: 2:280/100 %08x\r\x01PID: bench\r", n);
    for (int line = 0; line < 8; ++line)
      text += "This is a line of net mail text as a sysop would write it to another.\r";
    text += "--- bench\r";
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    orv::File file = orv::File::open(orv::strprintf("%s/netmail/%u.MSG", root.c_str(), n), orv::File::Mode::Create);
    if (!file.isOpen() || !file.writeAll(bytes)) return 1;
  }
  return 0;
}

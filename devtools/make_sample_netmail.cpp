// Adds outgoing net mail to the demo's sample system and readies ORVEX.CF for orvout:
//   make_sample_netmail ROOT
// The bad-message board is set, one pack route sends zone 1 via 2:280/1, and the first
// compression program becomes Debian's zip ("zip -j -m": no paths, move the packet into the
// bundle). The messages:
// to the hub 2:280/1, to its point 2:280/1.7, to 1:100/5 (by the route), to 2:250/10 (no
// route: it waits for a command line that names it), a Crash message (packed only with /C)
// and a file attach (never packed: the mailer sends it).
#include <cstdio>
#include <string>

#include "foundation/bytes.h"
#include "foundation/format.h"
#include "foundation/netmail_file.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace {

struct Sample {
  const char* to;
  const char* subject;
  std::uint16_t destNet, destNode, attribute;
  const char* kludges;
  const char* body;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_netmail ROOT\n");
    return 2;
  }
  std::string root = argv[1];
  orv::ConfigRecord config;
  orv::SystemBuilder build(orv::joinPath(root, "config"), config);
  config = build.readConfig();
  config.badBoard = 1;
  config.packRoutes[0].via = orv::FidoAddress{2, 280, 1, 0};
  config.packRoutes[0].routed[0] = orv::RoutePattern{1, 0, 0, 0, 0x07};
  orv::setFieldText(config.packers[0], "zip -j -m");
  build.write();

  const Sample samples[] = {
      {"Hub Sysop", "Nodelist update", 280, 1, 0x0181, "", "The new nodelist is on the file echo.\r"},
      {"Point Seven", "Your point setup", 280, 1, 0x0101, "\x01TOPT 7\r", "Your point number is 7.\r"},
      {"Zone One Friend", "Greetings across the zones", 100, 5, 0x0181, "\x01INTL 1:100/5 2:280/100\r",
       "Hello from zone 2!\r"},
      {"Distant Node", "Waiting for a route", 250, 10, 0x0101, "", "This one needs ORVOUT 2:250/10.\r"},
      {"Hub Sysop", "Urgent: crash mail", 280, 1, 0x0183, "", "Packed only with /C.\r"},
      {"Hub Sysop", "/tmp/NODEDIFF.A12", 280, 1, 0x0191, "", ""},
  };
  unsigned number = 1;
  for (const Sample& s : samples) {
    orv::StoredMessageHeader header;
    orv::setFieldText(header.fromUserName, "Joe Sysop");
    orv::setFieldText(header.toUserName, s.to);
    orv::setFieldText(header.subject, s.subject);
    orv::setFieldText(header.dateTime, "12 Dec 25  16:00:00");
    header.origNet = 280;
    header.origNode = 100;
    header.destNet = s.destNet;
    header.destNode = s.destNode;
    header.attribute = s.attribute;
    auto bytes = orv::encodeStoredMessageHeader(header);
    std::string text = std::string(s.kludges) + orv::strprintf("\x01MSGID: 2:280/100 %08x\r", number) + s.body;
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
    orv::File file = orv::File::open(orv::strprintf("%s/netmail/%u.MSG", root.c_str(), number++), orv::File::Mode::Create);
    if (!file.isOpen() || !file.writeAll(bytes)) return 1;
  }
  std::printf("Wrote %u net mail messages into %s/netmail\n", number - 1, root.c_str());
  return 0;
}

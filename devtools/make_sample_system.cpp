// Builds the sample system of the demo below a directory, with the project's own writers:
//   make_sample_system ROOT
// Each part of the system has its own function; later parts (areas, nodes, the message base,
// net mail) are added beside the configuration.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/clock.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_config.h"
#include "support/system_builder.h"

namespace {

bool writeConfiguration(const std::string& root) {
  return orv::writeSampleConfig(root, orv::sampleConfig(root));
}

// Net mail that arrived for the system: mail for users of both addresses, and mail that IMPORT
// leaves where it is (for the sysop, a file request, for another node).
bool writeIncomingNetmail(const std::string& root) {
  std::string netmail = orv::joinPath(root, "netmail");
  struct Incoming {
    unsigned number;
    orv::NetmailMessage message;
  } incoming[] = {
      {1, {.from = "Kurt Remote", .to = "Anne User", .subject = "Greetings from afar", .dateTime = "10 Dec 25  08:30:00",
           .origNet = 280, .origNode = 1, .destNode = 100, .attribute = 0x0001,
           .text = "\x01MSGID: 2:280/1 1a2b3c4d\r\nHello Anne,\r\nhow are you?\r\n"}},
      {2, {.from = "Lena Remote", .to = "Sysop", .subject = "A question", .dateTime = "10 Dec 25  09:00:00",
           .origNet = 280, .origNode = 2, .destNode = 100, .text = "Who runs this board?\r"}},
      {3, {.from = "Mia Remote", .to = "Fred User", .subject = "To the second address",
           .dateTime = "11 Dec 25  10:15:00", .origNet = 280, .origNode = 3, .destNode = 101,
           .text = "Hi Fred!\r"}},
      {4, {.from = "Nils Remote", .to = "Files", .subject = "NODELIST", .dateTime = "11 Dec 25  11:00:00",
           .origNet = 280, .origNode = 1, .destNode = 100, .attribute = 0x0800, .text = "\r"}},
      {5, {.from = "Otto Remote", .to = "Pia Elsewhere", .subject = "In transit", .dateTime = "11 Dec 25  12:00:00",
           .origNet = 280, .origNode = 1, .destNode = 7, .text = "Not for this system.\r"}},
  };
  for (const auto& message : incoming) orv::writeNetmailMessage(netmail, message.number, message.message);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_system ROOT\n");
    return 2;
  }
  std::string root = argv[1];
  orv::makeSampleDirectories(root);
  struct Part {
    const char* name;
    bool (*write)(const std::string&);
  } parts[] = {
      {"config/ORVEX.CF", writeConfiguration},
      {"config/ORVEX.AR, ORVEX.AX and ORVEX.ND", orv::writeSampleAreasAndNodes},
      {"netmail/*.MSG", writeIncomingNetmail},
  };
  for (const auto& part : parts) {
    if (!part.write(root)) {
      std::fprintf(stderr, "make_sample_system: cannot write %s\n", part.name);
      return 1;
    }
  }
  return 0;
}

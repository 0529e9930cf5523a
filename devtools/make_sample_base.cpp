// Writes a sample Hudson message base for the demo and for timing runs.
//   make_sample_base CONFIGDIR [COUNT]
// The base goes into the messageBasePath of CONFIGDIR/ORVEX.CF; without ORVEX.CF a fresh one
// is written first, naming CONFIGDIR/../msgbase and the log CONFIGDIR/orvex.log. Without COUNT
// the base holds a dozen messages of several kinds; with COUNT it holds that many, every
// seventh deleted and every fifth received, for timing runs.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "foundation/bytes.h"
#include "support/hudson_base.h"

namespace {

using orv::BaseMessage;
namespace attr = orv::messageAttr;

// Ten messages over boards 1, 2, 3 and 5 that cover the attribute cases: plain, received, deleted,
// deleted and received together, and net mail marked private with and without received.
std::vector<BaseMessage> demoMessages() {
  std::string longText;
  for (int line = 1; line <= 12; ++line) {
    longText += "Line " + std::to_string(line) + " of a message that needs more than one text block.\r";
  }
  return {
      {.board = 1, .from = "Anne User", .to = "All", .subject = "Welcome", .date = "11-02-25", .time = "09:15",
       .text = "Hello everybody!\r"},
      {.board = 1, .from = "Bert User", .to = "Anne User", .subject = "Re: Welcome", .date = "11-03-25",
       .time = "10:20", .msgAttr = attr::received, .text = "Thanks, Anne.\r"},
      {.board = 2, .from = "Carl User", .to = "All", .subject = "For sale", .date = "11-04-25", .time = "11:30",
       .msgAttr = attr::deleted, .text = "Sold.\r"},
      {.board = 2, .from = "Dora User", .to = "Carl User", .subject = "Re: For sale", .date = "11-05-25",
       .time = "12:45", .msgAttr = attr::deleted | attr::received, .text = "Too late.\r"},
      {.board = 2, .from = "Emil User", .to = "All", .subject = "Long story", .date = "11-06-25", .time = "13:50",
       .text = longText},
      {.board = 3, .from = "Joe Sysop", .to = "Fred User", .subject = "Your account", .date = "11-07-25",
       .time = "14:05", .msgAttr = attr::netmail | attr::privateMsg, .text = "Upgraded.\r"},
      {.board = 3, .from = "Fred User", .to = "Joe Sysop", .subject = "Re: Your account", .date = "11-08-25",
       .time = "15:10", .msgAttr = attr::netmail | attr::privateMsg | attr::received, .text = "Thank you!\r"},
      {.board = 5, .from = "Gina User", .to = "All", .subject = "Meeting", .date = "12-01-25", .time = "16:15",
       .text = "Friday at eight.\r"},
      {.board = 5, .from = "Hans User", .to = "Gina User", .subject = "Re: Meeting", .date = "12-02-25",
       .time = "17:20", .msgAttr = attr::deleted, .text = "Cannot come.\r"},
      {.board = 5, .from = "Ida User", .to = "Gina User", .subject = "Re: Meeting", .date = "12-03-25",
       .time = "18:25", .text = "I will be there.\r"},
  };
}

// Builds messages by cycling simple formulas over the index, so one COUNT always gives the same
// base.
std::vector<BaseMessage> timingMessages(unsigned count) {
  std::vector<BaseMessage> messages;
  messages.reserve(count);
  for (unsigned i = 0; i < count; ++i) {
    BaseMessage m;
    // Boards run 1 to 50 and senders User 0 to User 299, both repeating.
    m.board = static_cast<std::uint8_t>(1 + i % 50);
    m.from = "User " + std::to_string(i % 300);
    // Every third message, starting at i = 0, goes to All; the rest go to User (i*7)%300, so i = 1
    // goes to User 7.
    m.to = i % 3 == 0 ? "All" : "User " + std::to_string((i * 7) % 300);
    m.subject = "Subject " + std::to_string(i % 1000);
    // i%7 == 3 marks i = 3, 10, 17 and so on as deleted, and i%5 == 1 marks i = 1, 6, 11 and so on
    // as received; a message can be both.
    m.msgAttr = static_cast<std::uint8_t>((i % 7 == 3 ? attr::deleted : 0) | (i % 5 == 1 ? attr::received : 0));
    // The length is 50 to 249 x's plus the CR, so at most 250 characters; for example, i = 10
    // gives 50 + 370%200 = 220, then 221 with the CR.
    m.text = std::string(50 + (i * 37) % 200, 'x') + "\r";  // one block each: block numbers are 16 bits
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_sample_base CONFIGDIR [COUNT]\n");
    return 2;
  }
  std::filesystem::path configDir = argv[1];
  std::filesystem::path configFile = configDir / "ORVEX.CF";
  orv::ConfigRecord config;
  // An existing ORVEX.CF is kept as it is, and its messageBasePath decides where the base goes.
  if (std::filesystem::exists(configFile)) {
    std::ifstream in(configFile, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The length is checked before decoding so that a truncated file is refused with a message.
    if (bytes.size() < orv::ConfigRecord::size) {
      std::fprintf(stderr, "%s is short\n", configFile.c_str());
      return 1;
    }
    config = orv::decodeConfigRecord(bytes);
  } else {
    std::filesystem::create_directories(configDir);
    config = orv::freshConfigRecord(false);
    std::string base = std::filesystem::weakly_canonical(configDir / ".." / "msgbase").string();
    orv::setFieldText(config.messageBasePath, base);
    orv::setFieldText(config.logFileName, std::filesystem::weakly_canonical(configDir / "orvex.log").string());
    auto bytes = orv::encodeConfigRecord(config);
    std::ofstream out(configFile, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string baseDir = orv::fieldText(config.messageBasePath);
  // An existing configuration may leave the path blank, and then there is nowhere to write the
  // base.
  if (baseDir.empty()) {
    std::fprintf(stderr, "ORVEX.CF names no message base directory\n");
    return 1;
  }
  std::filesystem::create_directories(baseDir);
  // Any COUNT argument selects the generated timing set; without it the fixed demo set is used.
  std::vector<BaseMessage> messages = argc > 2 ? timingMessages(static_cast<unsigned>(std::stoul(argv[2]))) : demoMessages();
  orv::writeHudsonBase(baseDir, messages);
  std::printf("Wrote %zu messages into %s\n", messages.size(), baseDir.c_str());
  return 0;
}

// Writes a large Hudson message base for the benchmarks of INDEX, PACK, LINK and SORT.
//   make_bench_base BASEDIR [HEADERS] [BLOCKS]
// The base holds HEADERS messages (61000 by default) with BLOCKS text blocks in all (65000 by
// default, near the 65536 that 16-bit block numbers allow): echo mail in 60 boards over two
// years, with subjects and replies as a board collects them, one in ten tossed late (out of
// date order), every fifth message deleted (scattered, as killed mail is), and USERS.BBS and
// LASTREAD.BBS for 400 users.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/hudson_base.h"

namespace {

using orv::BaseMessage;

const char* const topics[] = {
    "Modem init strings for the new 28.8k",  "FidoNet nodelist processing",   "Looking for a QWK reader",
    "Best BBS door games",                   "Echomail dupes again",          "Hard disk crashed last night",
    "Upgrading to DOS 6.22",                 "Sysop meeting next Saturday",   "Zone 2 routing question",
    "Selling a 386DX motherboard",           "Need help with batch files",    "Pascal vs C for door writing",
    "Weather report for the weekend",        "Amateur radio packet gateway",  "New files on the file echo",
    "Virus warning: check your downloads",  "Fastest archiver for mail",     "Printer driver for a 24-pin",
    "Recipes for the holidays",              "Who runs the local hub?",
};
const char* const names[] = {"Anne Keller", "Bert Vogel", "Carl Hansen", "Dora Weiss", "Emil Brandt",
                             "Fred Koch",   "Gina Roth",  "Hans Lange",  "Ida Berger", "Joe Sysop",
                             "Karl Busch",  "Lena Franke", "Mark Jung",  "Nina Peters", "Otto Schulz"};
const char* const lines[] = {
    "I tried that yesterday and it worked fine on my system.",
    "Has anybody else seen this problem with the latest version?",
    "The nodelist arrived late again this week, so routing was off.",
    "Thanks for the tip, I will give it a try this evening.",
    "You can find the file in the utilities area of my board.",
    "Please keep the quotes short, the echo rules ask for it.",
    "My uplink polls at 03:00 every night and the mail comes in then.",
};

std::string messageText(std::mt19937& random, std::size_t blocks, const std::string& to) {
  // One block holds up to 255 characters: fill the last block between a third and all of it.
  std::size_t length = (blocks - 1) * 255 + 85 + random() % 170;
  std::string text = "Hello " + to + "!\r\r";
  while (text.size() < length) {
    text += lines[random() % std::size(lines)];
    text += '\r';
  }
  text.resize(length);
  text.back() = '\r';
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_bench_base BASEDIR [HEADERS] [BLOCKS]\n");
    return 2;
  }
  std::string baseDir = argv[1];
  unsigned headers = argc > 2 ? static_cast<unsigned>(std::stoul(argv[2])) : 61000;
  unsigned blocks = argc > 3 ? static_cast<unsigned>(std::stoul(argv[3])) : 65000;
  if (blocks < headers || blocks > 65536) {
    std::fprintf(stderr, "BLOCKS must lie between HEADERS and 65536\n");
    return 2;
  }
  std::mt19937 random(4711);
  std::vector<BaseMessage> messages;
  messages.reserve(headers);
  unsigned twoBlockMessages = blocks - headers;
  for (unsigned i = 0; i < headers; ++i) {
    BaseMessage m;
    m.board = static_cast<std::uint8_t>(1 + random() % 60);
    unsigned topic = random() % std::size(topics);
    bool reply = random() % 3 != 0;
    m.subject = std::string(reply ? "Re: " : "") + topics[topic];
    m.from = names[random() % std::size(names)];
    m.to = reply ? names[random() % std::size(names)] : "All";
    // Two years in the order the mail was tossed: one message in ten arrived late, posted up
    // to two weeks before the messages around it (what SORT puts right).
    unsigned day = i * 730 / headers;
    if (random() % 10 == 0) day -= std::min(day, static_cast<unsigned>(random() % 15));
    unsigned month = 1 + (day / 30) % 12, dayOfMonth = 1 + day % 28, year = 94 + day / 365;
    char date[16], time[8];
    std::snprintf(date, sizeof date, "%02u-%02u-%02u", month, dayOfMonth, year % 100);
    std::snprintf(time, sizeof time, "%02u:%02u", static_cast<unsigned>(random() % 24),
                  static_cast<unsigned>(random() % 60));
    m.date = date;
    m.time = time;
    m.msgAttr = static_cast<std::uint8_t>(random() % 5 == 0 ? orv::messageAttr::deleted : 0);
    if (random() % 4 == 0) m.msgAttr |= orv::messageAttr::received;
    std::size_t own = i < twoBlockMessages * 2 && i % 2 == 0 ? 2 : 1;
    m.text = messageText(random, own, m.to);
    messages.push_back(std::move(m));
  }
  std::filesystem::create_directories(baseDir);
  orv::writeHudsonBase(baseDir, messages);

  std::vector<orv::UserRecord> users;
  std::vector<orv::LastReadRecord> lastRead(400);
  for (unsigned u = 0; u < 400; ++u) {
    users.push_back(orv::makeUser("User " + std::to_string(u), static_cast<std::uint16_t>(random() % headers)));
    for (auto& pointer : lastRead[u].lastRead) pointer = static_cast<std::uint16_t>(random() % (headers + 1));
  }
  orv::writeUsers(baseDir, users);
  orv::writeLastRead(baseDir, lastRead);
  std::printf("Wrote %u messages in %u text blocks into %s\n", headers, blocks, baseDir.c_str());
  return 0;
}

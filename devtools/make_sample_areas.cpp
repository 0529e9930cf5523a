// Writes the echo areas and nodes of the demo's sample system with the project's own writers.
//   make_sample_areas CONFIGDIR
// ORVEX.CF in CONFIGDIR is read and kept (a fresh one is written when there is none) and gets
// the system's addresses and a statistics period that began a week ago; ORVEX.AR, ORVEX.AX and
// ORVEX.ND are written anew. The areas carry traffic counters for STAT and export lists with
// none, one and several links for NOLINK.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "foundation/bytes.h"
#include "platform/clock.h"
#include "support/system_builder.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_areas CONFIGDIR\n");
    return 2;
  }
  std::filesystem::path configDir = argv[1];
  std::filesystem::path configFile = configDir / "ORVEX.CF";
  orv::ConfigRecord config;
  if (std::filesystem::exists(configFile)) {
    std::ifstream in(configFile, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() < orv::ConfigRecord::size) {
      std::fprintf(stderr, "%s is short\n", configFile.c_str());
      return 1;
    }
    config = orv::decodeConfigRecord(bytes);
  } else {
    // The layout of the sample system: its directories beside the configuration directory.
    std::filesystem::create_directories(configDir);
    std::filesystem::path root = std::filesystem::weakly_canonical(configDir / "..");
    config = orv::freshConfigRecord(false);
    orv::setFieldText(config.sysopName, "Joe Sysop");
    auto directory = [&](const char* name, std::array<char, 80>& field) {
      std::filesystem::create_directories(root / name);
      orv::setFieldText(field, (root / name).string());
    };
    directory("netmail", config.netmailPath);
    directory("inbound", config.inboundPath);
    directory("outbound", config.outboundPath);
    directory("msgbase", config.messageBasePath);
    orv::setFieldText(config.logFileName, std::filesystem::weakly_canonical(configDir / "orvex.log").string());
  }
  config.statsResetTime = static_cast<std::uint32_t>(orv::currentTime() - 7 * 24 * 3600);

  orv::SystemBuilder build(configDir.string(), config);
  build.addresses({"2:280/100", "2:280/101"})
      .area({.name = "LOCAL.CHAT", .board = 7, .group = 'A', .messages = 10,
             .exports = {"2:280/1", "2:280/3"}, .comment = "Talk of the town"})
      .area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .messages = 30, .dupes = 2,
             .exports = {"2:280/1", "2:280/2"}, .comment = "FidoNet news"})
      .area({.name = "NET.TECH", .board = 20, .group = 'B', .messages = 55, .dupes = 4, .exports = {"2:280/1"}})
      .area({.name = "PASS.FILES", .board = 0, .group = 'C', .messages = 5, .exports = {"2:280/2"}})
      .area({.name = "OLD.ECHO", .board = 30, .group = 'B'})
      .area({.name = "SLEEPY", .board = 31, .group = 'A', .flags = 0})
      .area({.name = "INTERNATIONAL.DEVELOPMENT.DISCUSSION", .board = 40, .group = 'D', .messages = 120,
             .dupes = 9, .exports = {"2:280/1", "2:280/2", "1:1/1"}})
      .node({.address = "2:280/1", .password = "SECRET", .groups = "ABCD"})
      .node({.address = "2:280/2", .password = "HIDDEN", .groups = "AC", .status = 1})
      .node({.address = "2:280/3", .groups = "A", .packer = 255})
      .node({.address = "1:1/1", .groups = "D", .status = 2});
  try {
    build.write();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_areas: %s\n", error.what());
    return 1;
  }
  std::printf("Wrote %zu areas and %zu nodes into %s\n", build.areaRecords().size(), build.nodeRecords().size(),
              configDir.c_str());
  return 0;
}

/*
 * Lays out the sample system below one root directory. First it creates the directories, then it
 * builds a configuration record whose primary address and paths point into root and writes it as
 * config/ORVEX.CF. Last, it adds echo areas, nodes and a second address through SystemBuilder.
 * writeSampleAreasAndNodes reads ORVEX.CF back, so it needs the file that writeSampleConfig wrote.
 */
#include "support/sample_config.h"

#include <cstdio>
#include <exception>

#include "foundation/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/system_builder.h"

namespace orv {

void makeSampleDirectories(const std::string& root) {
  // Root comes first, then each subdirectory below it.
  makeDirectory(root);
  for (const char* sub : {"config", "netmail", "inbound", "outbound", "msgbase"}) makeDirectory(joinPath(root, sub));
}

ConfigRecord sampleConfig(const std::string& root) {
  ConfigRecord config = freshConfigRecord(false);
  setFieldText(config.sysopName, "Joe Sysop");
  // Slot 0 holds the primary address.
  config.addresses[0] = FidoAddress{2, 280, 100, 0};
  // Every path is absolute below root, so the programs find the files whatever their current
  // directory is.
  setFieldText(config.netmailPath, joinPath(root, "netmail"));
  setFieldText(config.inboundPath, joinPath(root, "inbound"));
  setFieldText(config.outboundPath, joinPath(root, "outbound"));
  setFieldText(config.messageBasePath, joinPath(root, "msgbase"));
  setFieldText(config.logFileName, joinPath(root, "config/orvex.log"));
  setFieldText(config.defaultOrigin, "The Sample BBS");
  return config;
}

bool writeSampleConfig(const std::string& root, const ConfigRecord& record) {
  // Any result other than Ok counts as a failure.
  return replaceFileAtomically(joinPath(root, "config/ORVEX.CF"), encodeConfigRecord(record)) == ReplaceResult::Ok;
}

// The echo areas and nodes: traffic counters for STAT over a period that began a week ago, and
// export lists with no link, one and several for NOLINK. ORVEX.CF gets a second address.
bool writeSampleAreasAndNodes(const std::string& root) {
  // The builder keeps a reference to this record, so the assignment from readConfig() below is
  // what build.write() encodes.
  ConfigRecord config;
  SystemBuilder build(joinPath(root, "config"), config);
  try {
    config = build.readConfig();
    // 7 * 24 * 3600 = 604800 seconds, so the statistics period began one week before the current
    // (possibly pinned) clock.
    config.statsResetTime = static_cast<std::uint32_t>(currentTime() - 7 * 24 * 3600);
    // The net mail boards of the two addresses, for IMPORT.
    config.netmailBoards[0] = 3;
    config.netmailBoards[1] = 4;
    // addresses() clears all address slots before it fills in these two. PASS.FILES has board 0,
    // so it also becomes passthrough. SLEEPY has flags 0, so it is not active. OLD.ECHO has no
    // exports.
    build.addresses({"2:280/100", "2:280/101"})
        .area({.name = "LOCAL.CHAT", .board = 7, .group = 'A', .messages = 10, .exports = {"2:280/1", "2:280/3"},
               .comment = "Talk of the town"})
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
    // Rewrites ORVEX.CF and writes ORVEX.AR, ORVEX.AX and ORVEX.ND.
    build.write();
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_sample_system: %s\n", error.what());
    return false;
  }
  return true;
}

}  // namespace orv

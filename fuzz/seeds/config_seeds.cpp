// Seeds of the configuration, flow file and lock file targets: the sample system's files as the
// tests write them, and flow files as mailers leave them.
#include "config/config_file_lock.h"
#include "editor/config_text.h"
#include "seeds/corpus_writer.h"
#include "support/sample_config.h"
#include "support/system_builder.h"
#include "support/temp_dir.h"

namespace orv::fuzz {
namespace {

void configSeeds(CorpusWriter& corpus) {
  TempDir dir;
  ConfigRecord config = sampleConfig(dir.path());
  SystemBuilder build(dir.path(), config);
  build.addresses({"2:280/100", "2:280/101", "1:105/42.3"})
      .area({.name = "FIDO.NEWS", .board = 1, .exports = {"2:280/1", "2:280/2", "1:105/42"}, .comment = "News"})
      .area({.name = "FIDO.PASS", .board = 0, .exports = {"2:280/1"}})
      .area({.name = "LOCAL.DELETED", .board = 4, .flags = areaFlag::deleted})
      .area({.name = "FIDO.CHAT", .board = 2, .group = 'B', .messages = 12, .dupes = 1})
      .node({.address = "2:280/1", .password = "SECRET", .groups = "AB", .status = 1})
      .node({.address = "1:105/42.3", .groups = "B", .packer = 255, .capability = 0});
  build.write();
  const char* names[] = {"ORVEX.CF", "ORVEX.AR", "ORVEX.AX", "ORVEX.ND"};
  std::vector<std::optional<Bytes>> parts;
  for (const char* name : names) parts.push_back(fileBytesIfThere(build.configPath(name)));
  corpus.add("config_files", "sample", joinParts(parts));
  // The index describing records in another order, and an index shorter than the records.
  std::vector<std::optional<Bytes>> swapped = parts;
  if (swapped[2] && swapped[2]->size() >= 2 * AreaIndexEntry::size)
    std::swap_ranges(swapped[2]->begin(), swapped[2]->begin() + AreaIndexEntry::size,
                     swapped[2]->begin() + AreaIndexEntry::size);
  corpus.add("config_files", "index-swapped", joinParts(swapped));
  std::vector<std::optional<Bytes>> shortIndex = parts;
  if (shortIndex[2]) shortIndex[2]->resize(AreaIndexEntry::size + 10);
  shortIndex[3] = std::nullopt;
  corpus.add("config_files", "short-index-no-nodes", joinParts(shortIndex));

  // The same system as configuration text, and texts with problems.
  editor::ConfigurationSet set{build.config(), build.areaRecords(), build.nodeRecords()};
  std::string text = editor::writeConfigurationText(set);
  corpus.add("config_text", "sample", text);
  corpus.add("config_text", "cut", text.substr(0, text.size() / 2));
  corpus.add("config_text", "problems",
             "[system]\nsysopName = " + std::string(60, 'x') + "\naddresses = 2:280/100 99999:1/2\n"
             "[area]\nareaName = A.B\nboard = 300\n[node]\naddress = nonsense\n[unknown]\nkey\n");

  // Flow files: as this system writes them, as a mailer leaves them after a session (sent
  // lines marked), with DOS line ends, and without a final line end.
  corpus.add("flow_file", "ours", "^/fido/out/0000FFFF.MO0\n^/fido/out/2C3F0A10.PKT\n");
  corpus.add("flow_file", "after-session", "~/fido/out/0000FFFF.MO0\n#/fido/out/0000FFFF.TU1\n!/tmp/gone\n");
  corpus.add("flow_file", "dos", "^C:\\FD\\OUT\\0000FFFF.WE3\r\n@/fido/files/request.req\r\n-/fido/keep\r\n");
  corpus.add("flow_file", "no-final-line-end", "/fido/files/nodelist.zip");
  corpus.add("flow_file", "empty", "");

  // Lock files: a fresh lock file, one holding a clock, one with more behind it; busy flags.
  MsgidClock clock{1765555200, 0x10, 0x12};
  Bytes lock = {static_cast<std::uint8_t>(clock.second), static_cast<std::uint8_t>(clock.second >> 8),
                static_cast<std::uint8_t>(clock.second >> 16), static_cast<std::uint8_t>(clock.second >> 24),
                0x10, 0, 0x12, 0};
  corpus.add("lock_files", "fresh-no-flag", joinParts({Bytes{}, std::nullopt, std::nullopt}));
  corpus.add("lock_files", "clock-flag", joinParts({lock, Bytes{'1', '2', '3', '4', '\n'}, Bytes{}}));
  corpus.add("lock_files", "run-lock-link", joinParts({lock, std::nullopt, Bytes{'@'}}));
  Bytes longer = lock;
  longer.insert(longer.end(), {'e', 'x', 't', 'r', 'a'});
  corpus.add("lock_files", "longer-empty-flag", joinParts({longer, Bytes{}}));
  corpus.add("lock_files", "short-clock", joinParts({Bytes{1, 2, 3}, std::nullopt}));
}

SeedRegistration registration(configSeeds);

}  // namespace
}  // namespace orv::fuzz

// Seeds of the configuration text target: the demo system and the system with every field at
// its limit as orvconf --export writes them, a short hand-written text with every section and
// value shape, and texts with problems.
#include "editor/text_commands.h"
#include "platform/console.h"
#include "seeds/corpus_writer.h"
#include "support/limits_system.h"
#include "support/sample_config.h"
#include "support/temp_dir.h"

namespace orv::fuzz {
namespace {

// The export of the configuration in configDir (ending in '/').
Bytes exported(const std::string& configDir, const std::string& textPath) {
  ConsoleCapture quiet;
  if (editor::exportConfigurationText(configDir, textPath) != 0) return {};
  return fileBytes(textPath);
}

void configTextSeeds(CorpusWriter& corpus) {
  TempDir demo;
  makeSampleDirectories(demo.path());
  if (writeSampleConfig(demo.path(), sampleConfig(demo.path())) && writeSampleAreasAndNodes(demo.path())) {
    corpus.add("config_text", "demo-system", exported(demo.file("config/"), demo.file("orvex.txt")));
  }
  TempDir limits;
  if (writeSystemAtItsLimits(limits.path() + "/")) {
    corpus.add("config_text", "limits", exported(limits.path() + "/", limits.file("limits.txt")));
  }
  corpus.add("config_text", "every-shape",
             "\xEF\xBB\xBF# a template\r\n[system]\r\nsysopName = \"Ann\"  # comment\r\naddresses = 2:250/10.0, 2:250/11\r\n"
             "domains = 2 \"FidoNet\"\r\noptionsA = binkleyEnvironment, bit7\r\nlogFormat = 7\r\nunused883 = 0A0B\r\n"
             "[packRoute]\nvia = 2:250/1.0\nrouted = 2:All, 2:250/All, 2:250/12, 2:250/12.3, raw:030001000200030008\n"
             "[uplink]\naddress = 2:250/1.0\nareasFile = AREAS.LST\nrobotName = AREAFIX\n"
             "[area]\nareaName = A.B\ngroup = \"\\x00\"\ncomment = \"x\\x00y\"\nexports = 2:250/1.0, 1:1/1.1\n"
             "seenByAkas = 1, 2\nareaFlags = active, secure\n"
             "[node]\naddress = 1:1/1\ngroups = AB\npacker = none\nstatus = hold\npassword = \"Sch\xC3\xB6n\"\n");
  corpus.add("config_text", "problems-every-kind",
             "[sytem]\nx = 1\n[area]\nareaName = A\nboard = 201\n[area]\nareaName = a\n[node]\naddress = 2:x\n"
             "[system]\nsysopName = \"\xE2\x82\xAC\"\nsysopName = \"too\n");
}

SeedRegistration registration(configTextSeeds);

}  // namespace
}  // namespace orv::fuzz

// The configuration as text, as orvconf --import and --check read it. The input is the text. A
// text read without problems, written again and read again gives the same text; its records
// keep their sizes. Imported into a sample system it replaces only the configuration files,
// and exported again it reads back without problems; a text with problems changes nothing.
#include "config/area_record.h"
#include "config/config_record.h"
#include "config/node_record.h"
#include "editor/config_text.h"
#include "editor/text_commands.h"
#include "platform/console.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

void checkRoundTrip(std::string_view text) {
  editor::ReadText read = editor::readConfigurationText(text, false);
  if (!read.problems.empty()) return;
  FUZZ_CHECK(encodeConfigRecord(read.set.config).size() == ConfigRecord::size);
  for (const AreaRecord& area : read.set.areas) FUZZ_CHECK(encodeAreaRecord(area).size() == AreaRecord::size);
  for (const NodeRecord& node : read.set.nodes) FUZZ_CHECK(encodeNodeRecord(node).size() == NodeRecord::size);
  std::string written = editor::writeConfigurationText(read.set);
  editor::ReadText again = editor::readConfigurationText(written, false);
  FUZZ_CHECK(again.problems.empty());
  FUZZ_CHECK(editor::writeConfigurationText(again.set) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = asText(std::span(data, size));
  checkRoundTrip(text);

  FuzzSystem fuzz;
  const std::string source = fuzz.system.dir.file("inbound/orvex.txt");
  writeFileBytes(source, std::span(data, size));
  ConsoleCapture capture;
  Snapshot outside = fuzz.everythingBut({"config/"});
  Snapshot everything = fuzz.everythingBut({});
  FUZZ_CHECK(editor::importConfigurationText(fuzz.system.configDir(), source, true) != 10);
  FUZZ_CHECK_UNCHANGED(everything, fuzz.everythingBut({}));  // --check writes nothing

  int status = editor::importConfigurationText(fuzz.system.configDir(), source, false);
  FUZZ_CHECK(status == 0 || status == 1 || status == 10);
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"config/"}));
  if (status != 0) {
    FUZZ_CHECK_UNCHANGED(everything, fuzz.everythingBut({}));
    return 0;
  }
  const std::string exported = fuzz.system.dir.file("inbound/exported.txt");
  FUZZ_CHECK(editor::exportConfigurationText(fuzz.system.configDir(), exported) == 0);
  Bytes bytes = fileBytes(exported);
  FUZZ_CHECK(editor::readConfigurationText(asText(bytes), false).problems.empty());
  return 0;
}

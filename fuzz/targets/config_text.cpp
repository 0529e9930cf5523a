// The configuration text that orvconf --import and --check read: the input is the text file,
// whatever a user hands over. It is read without a crash; every problem has a line of the
// text; and a text read without problems writes out and reads back to the same records, so
// that the import and the export are each other's inverse.
#include "editor/config_text.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "support/fuzz_support.h"

namespace {

using namespace orv;
using fuzz::Bytes;

Bytes recordBytes(const editor::ConfigurationSet& set) {
  Bytes bytes = encodeConfigRecord(set.config);
  for (const AreaRecord& area : set.areas) {
    Bytes record = encodeAreaRecord(area);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  for (const NodeRecord& node : set.nodes) {
    Bytes record = encodeNodeRecord(node);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = fuzz::asText(std::span(data, size));
  editor::ReadText read = editor::readConfigurationText(text, false);
  const auto lines = static_cast<int>(splitTextLines(text).size());
  for (const editor::TextProblem& problem : read.problems) {
    FUZZ_CHECK(problem.line >= 1 && problem.line <= lines);
    FUZZ_CHECK(!problem.reason.empty());
  }
  if (!read.problems.empty()) return 0;
  for (const AreaRecord& area : read.set.areas) FUZZ_CHECK(!trimmed(fieldText(area.areaName)).empty());
  for (const NodeRecord& node : read.set.nodes) FUZZ_CHECK(node.address.used());

  std::string written = editor::writeConfigurationText(read.set);
  editor::ReadText again = editor::readConfigurationText(written, false);
  FUZZ_CHECK(again.problems.empty());
  FUZZ_CHECK(recordBytes(again.set) == recordBytes(read.set));
  FUZZ_CHECK(editor::writeConfigurationText(again.set) == written);
  return 0;
}

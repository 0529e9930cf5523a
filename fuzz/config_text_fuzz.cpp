// libFuzzer target: the reader of the configuration text (orvconf --import and --check), which
// reads whatever file a user hands it. Any bytes must be read without a crash, and a text read
// without problems must come back to the same records when written out and read again: the
// import and export are each other's inverse.
//
// Built by hand with clang (from the top of the tree):
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc fuzz/config_text_fuzz.cpp \
//     src/editor/{config_text_reader,config_text_writer,text_values,text_schema}.cpp \
//     src/config/{config_record,area_record,node_record}.cpp src/tui/cp437.cpp \
//     src/foundation/{text,format}.cpp \
//     src/platform/{files,fault_injection,directory_listing,file_replacement}.cpp -o config_text_fuzz
//   ./config_text_fuzz fuzz/corpus/config_text
// test_editor runs every input of fuzz/corpus/config_text through it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "editor/config_text.h"

namespace {

std::vector<std::uint8_t> recordBytes(const orv::editor::ConfigurationSet& set) {
  std::vector<std::uint8_t> bytes = orv::encodeConfigRecord(set.config);
  for (const auto& area : set.areas) {
    auto more = orv::encodeAreaRecord(area);
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  for (const auto& node : set.nodes) {
    auto more = orv::encodeNodeRecord(node);
    bytes.insert(bytes.end(), more.begin(), more.end());
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  orv::editor::ReadText read = orv::editor::readConfigurationText(text, false);
  if (!read.problems.empty()) return 0;
  std::string written = orv::editor::writeConfigurationText(read.set);
  orv::editor::ReadText again = orv::editor::readConfigurationText(written, false);
  if (!again.problems.empty() || recordBytes(again.set) != recordBytes(read.set)) __builtin_trap();
  return 0;
}

// Runs every input of the configuration text fuzzer's corpus through the fuzz target, so that
// inputs that once crashed it, or broke the round trip, stay fixed.
#include <gtest/gtest.h>

#include <filesystem>

#include "../../fuzz/config_text_fuzz.cpp"
#include "support/temp_dir.h"

namespace orv {
namespace {

TEST(ConfigTextCorpus, EveryInputGoesThroughTheFuzzTarget) {
  std::filesystem::path corpus = std::filesystem::path(ORV_SOURCE_DIR) / "fuzz/corpus/config_text";
  int inputs = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    std::string path = entry.path().string();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    std::vector<std::uint8_t> bytes;
    for (int c; (c = std::fgetc(file)) != EOF;) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(file);
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
    ++inputs;
  }
  EXPECT_GE(inputs, 2);
}

}  // namespace
}  // namespace orv

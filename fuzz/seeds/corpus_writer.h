#pragma once
// The seeds of the fuzz targets, made from the same fixtures the tests use. Each seeds file
// registers one function that adds the inputs of its targets.
#include <string>
#include <vector>

#include "support/fuzz_support.h"

namespace orv::fuzz {

class CorpusWriter {
 public:
  virtual ~CorpusWriter() = default;
  // Adds an input to the corpus of `target` (the NAME of fuzz/targets/NAME.cpp).
  virtual void add(const std::string& target, const std::string& name, const Bytes& input) = 0;
  void add(const std::string& target, const std::string& name, std::string_view text) {
    add(target, name, Bytes(text.begin(), text.end()));
  }
};

using SeedMaker = void (*)(CorpusWriter&);

struct SeedRegistration {
  explicit SeedRegistration(SeedMaker maker);
};
std::vector<SeedMaker>& seedMakers();

}  // namespace orv::fuzz

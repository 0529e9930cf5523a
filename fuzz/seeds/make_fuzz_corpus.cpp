// Writes the corpus of every fuzz target:
//   make_fuzz_corpus CORPUS_DIR REGRESSIONS_DIR
// CORPUS_DIR/NAME/ gets the seeds of target NAME and the inputs of REGRESSIONS_DIR/NAME/*.hex,
// decoded: hexadecimal digits, with blanks, line ends and '#' comments to the end of a line
// ignored (fuzz/run.sh writes a new crash in that form).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "seeds/corpus_writer.h"

namespace orv::fuzz {

// The vector is a function-local static, so the registrations in other files' static initialisers
// find it built whatever order the files are initialised in.
std::vector<SeedMaker>& seedMakers() {
  static std::vector<SeedMaker> makers;
  return makers;
}

// This runs during static initialisation, once per seeds file. main later calls the makers in the
// order they were appended.
SeedRegistration::SeedRegistration(SeedMaker maker) { seedMakers().push_back(maker); }

namespace {

namespace fs = std::filesystem;

class DirectoryWriter : public CorpusWriter {
 public:
  explicit DirectoryWriter(fs::path root) : root_(std::move(root)) {}
  using CorpusWriter::add;
  // Each input goes to ROOT/TARGET/NAME. create_directories leaves an existing directory alone,
  // and a second input of the same name replaces the first, since writeFileBytes truncates.
  void add(const std::string& target, const std::string& name, const Bytes& input) override {
    fs::create_directories(root_ / target);
    writeFileBytes((root_ / target / name).string(), input);
  }

 private:
  fs::path root_;
};

// Digits are paired high nibble first, so "1f" and "1 F" both give the byte 0x1F. A
// non-hexadecimal character or a leftover digit throws, naming origin.
Bytes decodeHex(const std::string& text, const std::string& origin) {
  Bytes bytes;
  int high = -1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // The scan stops on the '\n' itself; the loop's increment then steps past it.
    if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) throw std::runtime_error(origin + ": not a hexadecimal digit");
    // high holds the first digit of a pending pair, or -1 when none is pending.
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  if (high >= 0) throw std::runtime_error(origin + ": an odd number of digits");
  return bytes;
}

}  // namespace
}  // namespace orv::fuzz

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace orv::fuzz;
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_fuzz_corpus CORPUS_DIR REGRESSIONS_DIR\n");
    return 2;
  }
  try {
    fs::path root(argv[1]);
    // The corpus is removed first, so seeds that are no longer made do not linger.
    fs::remove_all(root);
    DirectoryWriter writer(root);
    for (SeedMaker maker : seedMakers()) maker(writer);
    fs::path regressions(argv[2]);
    if (fs::is_directory(regressions)) {
      // The target is the name of the file's own directory: REGRESSIONS_DIR/packet/a.hex becomes
      // CORPUS_DIR/packet/regression-a.
      for (const auto& entry : fs::recursive_directory_iterator(regressions)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".hex") continue;
        std::string target = entry.path().parent_path().filename().string();
        Bytes hex = fileBytes(entry.path().string());
        std::string text(hex.begin(), hex.end());
        writer.add(target, "regression-" + entry.path().stem().string(), decodeHex(text, entry.path().string()));
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_fuzz_corpus: %s\n", e.what());
    return 1;
  }
  return 0;
}

// Builds the sample system of the demo below a directory, with the project's own writers:
//   make_sample_system ROOT
// Each part of the system has its own function; later parts (areas, nodes, the message base,
// net mail) are added beside the configuration.
#include <cstdio>
#include <string>

#include "support/sample_config.h"

namespace {

bool writeConfiguration(const std::string& root) {
  return orv::writeSampleConfig(root, orv::sampleConfig(root));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_system ROOT\n");
    return 2;
  }
  std::string root = argv[1];
  orv::makeSampleDirectories(root);
  struct Part {
    const char* name;
    bool (*write)(const std::string&);
  } parts[] = {
      {"config/ORVEX.CF", writeConfiguration},
  };
  for (const auto& part : parts) {
    if (!part.write(root)) {
      std::fprintf(stderr, "make_sample_system: cannot write %s\n", part.name);
      return 1;
    }
  }
  return 0;
}

#pragma once
// A whole sample system in a temporary directory: ORVEX.CF with addresses, paths and options,
// and the directories it names. Tests change `config` and call writeConfig(), then run the
// programs in-process and read the results back.
#include <ctime>
#include <string>
#include <vector>

#include "config/config_record.h"
#include "support/temp_dir.h"

namespace orv {

struct RunResult {
  int status = 0;
  std::string out;
  std::string err;
};

class SampleSystem {
 public:
  // Directories: config/ (ORVEX, with a trailing '/'), netmail/, inbound/, outbound/, msgbase/.
  // ORVEX.CF: sampleConfig() — primary address 2:280/100.0, sysop "Joe Sysop", the paths
  // above and the log file config/orvex.log; the clock is pinned to `now`.
  explicit SampleSystem(std::time_t now = defaultNow);
  ~SampleSystem();

  static constexpr std::time_t defaultNow = 1765555200;  // 2025-12-12 16:00:00 UTC

  TempDir dir;
  ConfigRecord config;

  std::string configDir() const { return dir.file("config/"); }
  std::string netmailDir() const { return dir.file("netmail"); }
  std::string baseDir() const { return dir.file("msgbase"); }
  std::string outboundDir() const { return dir.file("outbound"); }
  std::string logPath() const { return dir.file("config/orvex.log"); }

  void writeConfig() const;
  ConfigRecord readConfig() const;

  // Runs orvtools in-process with the arguments after the program name; keys answer prompts.
  RunResult orvtools(const std::vector<std::string>& args, const std::string& keys = {}) const;
};

}  // namespace orv

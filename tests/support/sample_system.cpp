/*
 * Sets up a sample system in a fresh temporary directory and runs orvtools in-process against it.
 * The constructor pins the clock and clears the break flag, and the destructor undoes both.
 */
#include "support/sample_system.h"

#include <stdlib.h>

#include <stdexcept>

#include "foundation/bytes.h"
#include "support/sample_config.h"
#include "platform/break_signal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tools/dispatcher.h"

namespace orv {

// config can use dir.path() here because dir is declared before config, so it is built first.
SampleSystem::SampleSystem(std::time_t now) : config(sampleConfig(dir.path())) {
  makeSampleDirectories(dir.path());
  // Overwrites any ORVEX the test process already had; the value keeps the trailing '/' from
  // configDir().
  setenv("ORVEX", configDir().c_str(), 1);
  pinClock(now);
  setBreakFlag(false);
  writeConfig();
}

SampleSystem::~SampleSystem() {
  pinClock(std::nullopt);
  setBreakFlag(false);
}

void SampleSystem::writeConfig() const { dir.writeFile("config/ORVEX.CF", encodeConfigRecord(config)); }

ConfigRecord SampleSystem::readConfig() const {
  auto bytes = dir.readBytes("config/ORVEX.CF");
  // The size is checked before decoding.
  if (bytes.size() < ConfigRecord::size) throw std::runtime_error("ORVEX.CF is short");
  return decodeConfigRecord(bytes);
}

RunResult SampleSystem::orvtools(const std::vector<std::string>& args, const std::string& keys) const {
  std::vector<std::string> argv{"orvtools"};
  argv.insert(argv.end(), args.begin(), args.end());
  ConsoleCapture capture(keys);
  RunResult result;
  // Runs in this process while capture is alive; keys answers prompts, and out and err are read
  // before capture ends.
  result.status = orvtoolsMain(argv);
  result.out = capture.out();
  result.err = capture.err();
  return result;
}

}  // namespace orv

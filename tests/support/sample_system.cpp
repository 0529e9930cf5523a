#include "support/sample_system.h"

#include <stdlib.h>

#include <stdexcept>

#include "foundation/bytes.h"
#include "platform/break_signal.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "tools/dispatcher.h"

namespace orv {

SampleSystem::SampleSystem(std::time_t now) : config(freshConfigRecord(false)) {
  for (const char* sub : {"config", "netmail", "inbound", "outbound", "msgbase"}) dir.makeDirectory(sub);
  setFieldText(config.sysopName, "Joe Sysop");
  config.addresses[0] = FidoAddress{2, 280, 100, 0};
  setFieldText(config.netmailPath, netmailDir());
  setFieldText(config.inboundPath, dir.file("inbound"));
  setFieldText(config.outboundPath, outboundDir());
  setFieldText(config.messageBasePath, baseDir());
  setFieldText(config.logFileName, logPath());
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
  if (bytes.size() < ConfigRecord::size) throw std::runtime_error("ORVEX.CF is short");
  return decodeConfigRecord(bytes);
}

RunResult SampleSystem::orvtools(const std::vector<std::string>& args, const std::string& keys) const {
  std::vector<std::string> argv{"orvtools"};
  argv.insert(argv.end(), args.begin(), args.end());
  ConsoleCapture capture(keys);
  RunResult result;
  result.status = orvtoolsMain(argv);
  result.out = capture.out();
  result.err = capture.err();
  return result;
}

}  // namespace orv

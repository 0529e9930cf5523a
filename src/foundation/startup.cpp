#include "foundation/startup.h"

#include "foundation/errors.h"
#include "foundation/text.h"
#include "platform/break_signal.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv {
namespace {
ConfigRecord loadedConfig;
std::string directory;
bool zonesFlag = false;
const char* const configFileName = "ORVEX.CF";

// Trims a text field in place, as the loader does for the paths and the sysop's name.
template <std::size_t N>
void trimField(std::array<char, N>& field) {
  std::string text = fieldText(field);
  std::string clean = trimmed(text);
  if (clean != text) setFieldText(field, clean);  // untouched fields keep every byte
}
}  // namespace

ConfigRecord& config() { return loadedConfig; }
const std::string& configDirectory() { return directory; }
std::string configFilePath(const std::string& fileName) { return directory + fileName; }
bool severalZones() { return zonesFlag; }
void setSeveralZones(bool several) { zonesFlag = several; }

void prepareEnvironment() {
  installBreakHandler();
  directory.clear();
  if (auto value = getEnv("ORVEX")) directory = *value;
  if (!directory.empty()) {
    if (directory.back() != '/') directory += '/';
    if (!isDirectory(directory)) directory.clear();
  }
}

void loadConfig() {
  std::string path = configFilePath(configFileName);
  if (!isRegularFile(path)) fatalError(ErrorCode::configNotFound, configFileName);
  File file = File::open(path, File::Mode::Read);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, configFileName);
  std::vector<std::uint8_t> bytes(ConfigRecord::size);
  if (!file.readExact(bytes)) fatalError(ErrorCode::readFailed, configFileName);
  file.close();
  loadedConfig = decodeConfigRecord(bytes);
  trimField(loadedConfig.netmailPath);
  trimField(loadedConfig.inboundPath);
  trimField(loadedConfig.outboundPath);
  trimField(loadedConfig.messageBasePath);
  trimField(loadedConfig.logFileName);
  trimField(loadedConfig.sysopName);
}

int saveConfig() {
  stampCurrentVersion(loadedConfig);
  auto bytes = encodeConfigRecord(loadedConfig);
  switch (replaceFileAtomically(configFilePath(configFileName), bytes)) {
    case ReplaceResult::Ok: return 0;
    case ReplaceResult::CreateFailed: fatalError(ErrorCode::openFailed, configFileName);
    case ReplaceResult::WriteFailed: fatalError(ErrorCode::writeFailed, configFileName);
  }
  return 0;
}

bool breakRequested() { return breakFlag(); }
void clearBreak() { setBreakFlag(false); }

}  // namespace orv

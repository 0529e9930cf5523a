#include "editor/text_commands.h"

#include <cerrno>
#include <cstring>

#include "config/area_files.h"
#include "config/config_file_lock.h"
#include "config/node_files.h"
#include "editor/area_list.h"
#include "editor/area_storage.h"
#include "editor/config_file.h"
#include "editor/config_text.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

constexpr int kRefused = 1;
constexpr int kFileError = 10;  // orvconf's "File I/O Error"

int fail(int status, const std::string& message) {
  consoleErr("orvconf: " + message + "\n");
  return status;
}

bool isStandardStream(const std::string& name) { return name == "-"; }

// The configuration with orvconf's version rules; a status when it cannot be used.
std::optional<int> loadConfig(const std::string& configDirectory, LoadResult& loaded) {
  loaded = loadEditorConfig(configDirectory);
  if (loaded.status == LoadStatus::ReadFailed) return fail(kFileError, "ORVEX.CF: " + loaded.error);
  if (loaded.status == LoadStatus::OtherVersion) {
    return fail(kRefused, "ORVEX.CF was created with another version of ORVCONF");
  }
  return std::nullopt;
}

// The nodes orvconf would show; an empty ORVEX.ND is left where it is (an export changes nothing).
NodeFileResult readNodes(const std::string& configDirectory, std::vector<NodeRecord>& nodes) {
  nodes.clear();
  if (fileSize(configDirectory + "ORVEX.ND").value_or(0) == 0) return {};
  NodeFileResult result = readNodeFile(configDirectory, nodes);
  std::erase_if(nodes, [](const NodeRecord& node) { return !node.address.used(); });  // the placeholder
  return result;
}

}  // namespace

int exportConfigurationText(const std::string& configDirectory, const std::string& target) {
  // The lock keeps an import or an orvconf save from changing the files halfway through the
  // reading; a directory where the lock file cannot even be opened is read without it.
  ConfigFileLock lock = ConfigFileLock::acquire(configDirectory);
  if (lock.status() == ConfigFileLock::Status::Busy) return fail(kFileError, lockFailureText(lock));

  LoadResult loaded;
  if (auto status = loadConfig(configDirectory, loaded)) return *status;
  ConfigurationSet set;
  set.config = loaded.record;
  ConfigRecord scratch = loaded.record;  // the reading of the areas may change the statistics time
  AreaFilesResult areas = readAreaFiles(configDirectory, scratch, set.areas);
  if (!areas.ok()) return fail(kFileError, areas.message());
  if (set.areas.size() == 1 && isBlank(fieldText(set.areas.front().areaName))) set.areas.clear();  // the placeholder
  NodeFileResult nodes = readNodes(configDirectory, set.nodes);
  if (!nodes.ok()) return fail(kFileError, "ORVEX.ND: " + nodes.message());

  std::string text = writeConfigurationText(set);
  if (isStandardStream(target)) {
    consoleOut(text);
    return 0;
  }
  errno = 0;
  if (replaceFileAtomically(target, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())) !=
      ReplaceResult::Ok) {
    return fail(kFileError, target + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  return 0;
}

int importConfigurationText(const std::string& configDirectory, const std::string& source, bool checkOnly) {
  std::string text;
  if (isStandardStream(source)) {
    auto input = readStandardInput();
    if (!input) return fail(kFileError, std::string("standard input: ") + std::strerror(errno));
    text = std::move(*input);
  } else {
    errno = 0;
    auto bytes = readWholeFile(source);
    if (!bytes) return fail(kFileError, source + ": " + std::strerror(errno != 0 ? errno : ENOENT));
    text.assign(bytes->begin(), bytes->end());
  }
  std::string shownName = isStandardStream(source) ? "(standard input)" : source;

  ReadText read = readConfigurationText(text, getEnv("FD").has_value());
  for (const TextProblem& problem : read.problems) {
    consoleErr(strprintf("%s:%d: %s\n", shownName.c_str(), problem.line, problem.reason.c_str()));
  }
  if (!read.problems.empty()) {
    return fail(kRefused, strprintf("%s: %zu problem%s, nothing written", shownName.c_str(), read.problems.size(),
                                    read.problems.size() == 1 ? "" : "s"));
  }
  ConfigurationSet& set = read.set;
  std::string counts = strprintf("%zu area%s, %zu node%s", set.areas.size(), set.areas.size() == 1 ? "" : "s",
                                 set.nodes.size(), set.nodes.size() == 1 ? "" : "s");
  if (checkOnly) {
    consoleOut(shownName + ": no problems (" + counts + ")\n");
    return 0;
  }

  // Everything from here on happens under the lock, so that the counters read are the ones
  // the files have when they are replaced.
  ConfigFileLock lock = ConfigFileLock::acquire(configDirectory);
  if (lock.status() != ConfigFileLock::Status::Locked) return fail(kFileError, lockFailureText(lock));
  LoadResult loaded;
  if (auto status = loadConfig(configDirectory, loaded)) return *status;
  // A system without ORVEX.CF or ORVEX.AX starts its statistics now, as orvconf does.
  set.config.statsResetTime = loaded.record.statsResetTime;
  set.config.packResetCounter = loaded.record.packResetCounter;
  set.config.msgidCounter = loaded.record.msgidCounter;
  auto index = readAreaIndex(configDirectory);
  if (index && !set.areas.empty()) {
    // Every area of the text with the name of an area on disk is that area: it keeps its counters.
    AreaList list(set.config);
    list.assign(set.areas, set.config);
    takeCurrentCounters(set.areas, list, *index);
  }

  // The new area and node files are written and synced beside the old ones first: a failure
  // there (a full disk) leaves every file as it was. Then only the renames remain.
  std::vector<FileReplacement> pending;
  AreaFilesResult areas = writeAreaFiles(configDirectory, set.areas, &pending);
  if (!areas.ok()) return fail(kFileError, areas.message());
  NodeFileResult nodes = writeNodeFile(configDirectory, set.nodes, &pending);
  if (!nodes.ok()) return fail(kFileError, "ORVEX.ND: " + nodes.message());
  for (FileReplacement& file : pending) {
    if (!file.commit()) return fail(kFileError, std::string("File I/O Error: ") + std::strerror(file.errorNumber()));
  }
  if (auto error = saveEditorConfigLocked(lock, set.config, loaded.statsResetTimeSet)) {
    return fail(kFileError, "ORVEX.CF: " + *error);
  }
  consoleOut(shownName + ": imported (" + counts + ")\n");
  return 0;
}

}  // namespace orv::editor

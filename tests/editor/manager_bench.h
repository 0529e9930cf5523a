#pragma once
// Runs orvconf in-process on the virtual screen over a sample system whose configuration files
// a test builds first, optionally doing something (such as running an orvtools command) at the
// moment a text first appears on the screen.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/orvconf.h"
#include "orvconf_bench.h"
#include "platform/console.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tui/virtual_screen.h"

namespace orv::editor {

// A virtual screen that runs a callback once, before the first key read while `trigger` is
// on the screen.
class TriggeredScreen : public tui::VirtualScreen {
 public:
  using VirtualScreen::VirtualScreen;
  void onScreen(std::string trigger, std::function<void()> action) {
    trigger_ = std::move(trigger);
    action_ = std::move(action);
  }
  int readKey(int timeoutMs) override {
    if (action_ && image().text().find(trigger_) != std::string::npos) {
      auto action = std::move(action_);
      action_ = nullptr;
      action();
    }
    return VirtualScreen::readKey(timeoutMs);
  }

 private:
  std::string trigger_;
  std::function<void()> action_;
};

struct ManagerRun {
  int status = -1;
  std::unique_ptr<TriggeredScreen> screen;
  const tui::ScreenImage& snap(std::size_t index) const { return screen->snapshots().at(index); }
};

class ManagerBench {
 public:
  // Addresses 2:240/1, 2:240/2 and 2:240/3; no areas and no nodes until a test adds them.
  ManagerBench() { build.addresses({"2:240/1", "2:240/2", "2:240/3"}); }

  // Writes the configuration files, then runs orvconf with the keys; `action` runs when
  // `trigger` first shows.
  ManagerRun run(std::string_view script, const std::string& trigger = {}, std::function<void()> action = {}) {
    build.write();
    return runWithoutWriting(script, trigger, std::move(action));
  }
  ManagerRun runWithoutWriting(std::string_view script, const std::string& trigger = {}, std::function<void()> action = {}) {
    ManagerRun result;
    result.screen = std::make_unique<TriggeredScreen>(script, true);
    if (action) result.screen->onScreen(trigger, std::move(action));
    VirtualDisplay display(*result.screen);
    ConsoleCapture capture;
    result.status = runOrvconf({}, display);
    return result;
  }

  bool exists(const std::string& name) const { return system.dir.exists("config/" + name); }
  std::vector<std::uint8_t> bytes(const std::string& name) const { return system.dir.readBytes("config/" + name); }

  SampleSystem system;
  SystemBuilder build{system};
};

// The files as the editor writes them for these records: entry n describes record n.
inline void expectAreaFiles(const ManagerBench& bench, const std::vector<AreaRecord>& records) {
  std::vector<AreaIndexEntry> entries;
  for (const AreaRecord& record : records) entries.push_back(indexEntryFor(record, static_cast<std::uint16_t>(entries.size() + 1)));
  EXPECT_EQ(bench.bytes("ORVEX.AR"), encodeAreaRecords(records));
  EXPECT_EQ(bench.bytes("ORVEX.AX"), encodeIndexEntries(entries));
}

}  // namespace orv::editor

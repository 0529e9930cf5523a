#pragma once
// Runs orvconf in-process on the virtual screen with a configuration directory of its own.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/orvconf.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "support/temp_dir.h"
#include "tui/virtual_screen.h"

namespace orv::editor {

inline constexpr std::time_t kPinnedNow = 1700000000;

class VirtualDisplay : public Display {
 public:
  // A display that is not usable gives `problem` as its reason.
  explicit VirtualDisplay(tui::VirtualScreen& screen, bool usable = true, std::string problem = {})
      : screen_(screen), usable_(usable), problem_(std::move(problem)) {}
  tui::Screen* open(std::string& problem) override {
    opened = usable_;
    if (!usable_) problem = problem_;
    return usable_ ? &screen_ : nullptr;
  }
  void close() override { closed = true; }
  bool opened = false;
  bool closed = false;

 private:
  tui::VirtualScreen& screen_;
  bool usable_;
  std::string problem_;
};

struct OrvconfRun {
  int status = -1;
  std::string out, err;
  std::unique_ptr<tui::VirtualScreen> screen;
};

// One orvconf run with the key script; ORVEX names the bench's directory, FD is set or not.
class OrvconfBench {
 public:
  explicit OrvconfBench(bool fdSet = false) {
    setenv("ORVEX", dir.path().c_str(), 1);  // without the trailing slash: orvconf adds it
    if (fdSet) {
      setenv("FD", "", 1);
    } else {
      unsetenv("FD");
    }
    pinClock(kPinnedNow);
  }
  ~OrvconfBench() {
    unsetenv("ORVEX");
    unsetenv("FD");
    pinClock(std::nullopt);
  }

  OrvconfRun run(std::string_view script, std::vector<std::string> args = {}, bool colours = true) {
    OrvconfRun result;
    result.screen = std::make_unique<tui::VirtualScreen>(script, colours);
    VirtualDisplay display(*result.screen);
    ConsoleCapture capture;
    result.status = runOrvconf(args, display);
    result.out = capture.out();
    result.err = capture.err();
    return result;
  }

  TempDir dir;
};

}  // namespace orv::editor

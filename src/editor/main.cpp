// orvconf: the full-screen configuration editor.
#include <memory>
#include <string>
#include <vector>

#include "editor/orvconf.h"
#include "foundation/errors.h"
#include "platform/console.h"
#include "tui/curses_screen.h"

namespace {

// Owns the terminal screen. open hands out a plain pointer to it, and close destroys it.
class TerminalDisplay : public orv::editor::Display {
 public:
  orv::tui::Screen* open(std::string& problem) override {
    screen_ = orv::tui::openTerminalScreen(problem);
    return screen_.get();
  }
  void close() override { screen_.reset(); }

 private:
  std::unique_ptr<orv::tui::Screen> screen_;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  TerminalDisplay display;
  int status = 0;
  // A ProgramExit thrown anywhere in the editor closes the screen and makes its status the exit
  // status.
  try {
    status = orv::editor::runOrvconf(args, display);
  } catch (const orv::ProgramExit& exit) {
    display.close();
    status = exit.status;
  }
  // Console output is flushed on both paths, after the screen has been closed.
  orv::consoleFlush();
  return status;
}

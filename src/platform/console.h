#pragma once
// Console stand-ins: standard output and error, clearing the screen and reading a key.
// Tests can capture the output and feed the keys instead of the real streams.
#include <optional>
#include <string>
#include <string_view>

namespace orv {

void consoleOut(std::string_view text);
void consoleErr(std::string_view text);
void consoleFlush();
// Progress counters and other text that only redraws the line it stands on ("[%5u]" and
// backspaces): written only when standard output is a terminal, so that output into a file, a
// pipe or cron mail keeps just the lines. A capture stands for a terminal.
void consoleProgress(std::string_view text);
// Whether consoleProgress writes anything now: a pass over tens of thousands of records asks
// once, not once per record, and formats no counters that would be dropped.
bool consoleShowsProgress();

bool stdoutIsTerminal();
// True when both standard input and standard output are a terminal (a full-screen program can run).
bool consoleIsTerminal();
// Clears the screen, but only when standard output is a terminal.
void clearScreen();
// Reads one key without echo: termios raw mode on a terminal, otherwise one byte of stdin.
// Returns -1 at end of input.
int readKey();

// All of standard input up to its end (under a capture: the keys not read yet); nothing when
// reading fails.
std::optional<std::string> readStandardInput();

// While alive, console output goes into these strings and keys come from `keys`.
class ConsoleCapture {
 public:
  explicit ConsoleCapture(std::string keys = {});
  ~ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  const std::string& out() const { return out_; }
  const std::string& err() const { return err_; }
  void clear() { out_.clear(); err_.clear(); }
  void feedKeys(std::string_view keys) { keys_.append(keys); }

 private:
  friend void consoleOut(std::string_view);
  friend void consoleErr(std::string_view);
  friend void consoleProgress(std::string_view);
  friend int readKey();
  friend std::optional<std::string> readStandardInput();
  friend void clearScreen();
  std::string out_, err_, keys_;
  size_t keyPos_ = 0;
  ConsoleCapture* previous_;
};

}  // namespace orv

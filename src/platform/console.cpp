/*
 * Sends console output to the real streams or, while a ConsoleCapture lives, into the newest
 * capture's strings, and takes keys and input from it likewise. Captures nest: each constructor
 * makes itself active and the destructor restores the one before, so they must end in reverse
 * order of creation.
 */
#include "platform/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace orv {
namespace {
ConsoleCapture* activeCapture = nullptr;

void writeStream(FILE* stream, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}
}  // namespace

ConsoleCapture::ConsoleCapture(std::string keys) : keys_(std::move(keys)), previous_(activeCapture) {
  activeCapture = this;
}

ConsoleCapture::~ConsoleCapture() { activeCapture = previous_; }

void consoleOut(std::string_view text) {
  if (activeCapture) {
    activeCapture->out_.append(text);
    return;
  }
  writeStream(stdout, text);
}

std::optional<std::string> readStandardInput() {
  if (activeCapture) {
    // Hands over every unread key and marks them all read, so a later readKey gets -1.
    std::string rest = activeCapture->keys_.substr(activeCapture->keyPos_);
    activeCapture->keyPos_ = activeCapture->keys_.size();
    return rest;
  }
  std::string all;
  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // An interrupted read is retried; any other error drops what was gathered.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) return all;
    all.append(buffer, static_cast<std::size_t>(got));
  }
}

void consoleErr(std::string_view text) {
  if (activeCapture) {
    activeCapture->err_.append(text);
    return;
  }
  std::fflush(stdout);  // keep the order of the two streams on a shared terminal
  writeStream(stderr, text);
  std::fflush(stderr);
}

void consoleProgress(std::string_view text) {
  if (activeCapture) {
    activeCapture->out_.append(text);
    return;
  }
  if (isatty(STDOUT_FILENO) == 1) writeStream(stdout, text);
}

bool consoleShowsProgress() { return activeCapture || isatty(STDOUT_FILENO) == 1; }

void consoleFlush() {
  if (!activeCapture) std::fflush(stdout);
}

// A capture counts as no terminal here, unlike in consoleShowsProgress, so clearScreen puts no
// escape codes into captured output.
bool stdoutIsTerminal() { return !activeCapture && isatty(STDOUT_FILENO) == 1; }

bool consoleIsTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

void clearScreen() {
  if (stdoutIsTerminal()) {
    writeStream(stdout, "\033[H\033[2J");
    std::fflush(stdout);
  }
}

int readKey() {
  if (activeCapture) {
    if (activeCapture->keyPos_ >= activeCapture->keys_.size()) return -1;
    return static_cast<unsigned char>(activeCapture->keys_[activeCapture->keyPos_++]);
  }
  // Flushed first so that a prompt written before shows during the wait.
  std::fflush(stdout);
  unsigned char byte = 0;
  if (isatty(STDIN_FILENO) == 1) {
    termios saved{};
    tcgetattr(STDIN_FILENO, &saved);
    termios raw = saved;
    // Non-canonical mode without echo hands over each byte as typed, VMIN 1 blocking until one
    // comes; the saved settings are restored before returning.
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ssize_t got = read(STDIN_FILENO, &byte, 1);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return got == 1 ? byte : -1;
  }
  return read(STDIN_FILENO, &byte, 1) == 1 ? byte : -1;
}

}  // namespace orv

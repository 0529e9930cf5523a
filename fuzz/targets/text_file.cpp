// Text files as POST and SEND read them. The first input byte picks the command, the rest is
// the file. The filter SEND uses gives message lines: carriage returns only, no control bytes
// but Ctrl-A and Tab, never longer than the file plus its last line end. POST stores the
// file's text in the base behind its MSGID and PID lines, kludge and control bytes made
// harmless, cut at a NUL; SEND's message ends with that filtered text and its NUL. Nothing
// outside the base, the net mail directory and the configuration changes.
#include <filesystem>

#include "foundation/text_filter.h"
#include "platform/console.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// What POST makes of the file's bytes, LFs dropped as the base stores a text.
std::string postedBody(std::string_view file) {
  std::string text;
  for (char c : file.substr(0, std::min(file.find('\0'), file.size()))) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == 1) text += '@';
    else if (byte == 10) continue;
    else if ((byte >= 2 && byte <= 8) || byte == 11 || (byte >= 14 && byte <= 31)) text += ' ';
    else text += c;
  }
  return text + "\r\r";
}

// The filter's lines, without its report of each dropped character on the console.
std::string filteredQuietly(std::string_view file) {
  ConsoleCapture capture;
  return filterMessageText(file);
}

void checkFilter(std::string_view file) {
  std::string lines = filteredQuietly(file);
  FUZZ_CHECK(lines.size() <= file.size() + 1);
  for (char c : lines) {
    auto byte = static_cast<unsigned char>(c);
    FUZZ_CHECK(byte == 1 || byte == 9 || byte == 13 || (byte >= 32 && byte != 127));
  }
  FUZZ_CHECK(lines.empty() || lines.back() == '\r');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool post = data[0] % 2 == 0;
  std::string_view file = asText(std::span(data + 1, size - 1));
  checkFilter(file);

  FuzzSystem fuzz;
  const std::string textPath = fuzz.system.dir.file("inbound/message.txt");
  writeFileBytes(textPath, std::span(data + 1, size - 1));
  Snapshot outside = fuzz.everythingBut({"msgbase/", "netmail/", "config/"});
  int status = post ? fuzz.orvtools({"POST", "/F" + textPath, "/B1"})
                    : fuzz.orvtools({"SEND", "/T" + textPath, "/A2:280/1"});
  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"msgbase/", "netmail/", "config/"}));
  if (status != 0) return 0;

  if (post) {
    std::vector<std::string> texts = readTexts(fuzz.system.baseDir());
    FUZZ_CHECK(texts.size() == 1);
    FUZZ_CHECK(endsWith(texts[0], postedBody(file)));
  } else {
    std::size_t messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fuzz.system.netmailDir())) {
      ++messages;
      Bytes bytes = fileBytes(entry.path().string());
      std::string body(bytes.begin(), bytes.end());
      FUZZ_CHECK(endsWith(body, filteredQuietly(file) + std::string(1, '\0')));
    }
    FUZZ_CHECK(messages == 1);
  }
  return 0;
}

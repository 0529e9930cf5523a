// Starts the real orvconf in a detached tmux session of 80x25, types through the menus and
// forms to the save question and checks the file it writes.
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <functional>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include "config/config_record.h"
#include "fresh_file.h"
#include "platform/environment.h"
#include "foundation/bytes.h"
#include "platform/files.h"
#include "support/sample_config.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "support/temp_dir.h"

namespace orv::editor {
namespace {

std::string findInPath(const std::string& program) {
  std::string path = getEnv("PATH").value_or("/usr/bin:/bin");
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    std::string candidate = path.substr(start, end - start) + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// The programs are built beside the test executables.
std::string buildDirectory() { return ORV_BUILD_DIR; }

class TmuxSession {
 public:
  TmuxSession(std::string tmux, const TempDir& dir)
      : tmux_(std::move(tmux)), socket_("orvconf-e2e-" + std::to_string(getpid())), capture_(dir.file("screen.txt")) {}
  ~TmuxSession() { tmux({"kill-server"}); }

  int tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {tmux_, "-f", "/dev/null", "-L", socket_});
    return runProgram(args);
  }
  bool start(const std::vector<std::string>& command) {
    std::vector<std::string> args = {"new-session", "-d", "-s", "e2e", "-x", "80", "-y", "25"};
    args.insert(args.end(), command.begin(), command.end());
    return tmux(args) == 0;
  }
  std::string screen() {
    if (tmux({"capture-pane", "-t", "e2e", "-b", "orvscreen"}) != 0) return {};
    if (tmux({"save-buffer", "-b", "orvscreen", capture_}) != 0) return {};
    auto bytes = readWholeFile(capture_);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  // The screen with the colours of every cell (capture-pane -e).
  std::string screenWithColours() {
    if (tmux({"capture-pane", "-e", "-t", "e2e", "-b", "orvscreen"}) != 0) return {};
    if (tmux({"save-buffer", "-b", "orvscreen", capture_}) != 0) return {};
    auto bytes = readWholeFile(capture_);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  void keys(const std::string& key) { tmux({"send-keys", "-t", "e2e", key}); }
  // Text typed as it stands (UTF-8 included), not read as key names.
  void type(const std::string& text) { tmux({"send-keys", "-t", "e2e", "-l", text}); }
  bool running() { return tmux({"has-session", "-t", "e2e"}) == 0; }

  // Polls for at most ten seconds.
  bool waitFor(const std::function<bool()>& condition) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  bool waitForText(const std::string& text) {
    return waitFor([&] { return screen().find(text) != std::string::npos; });
  }
  bool waitForTextGone(const std::string& text) {
    return waitFor([&] { return screen().find(text) == std::string::npos; });
  }

 private:
  std::string tmux_, socket_, capture_;
};

// One cell of a captured screen: the character (UTF-8) and its colours, -1 for the terminal's
// default.
struct Cell {
  std::string ch = " ";
  int fg = -1, bg = -1;
};

// Reads the SGR sequences tmux writes into a capture: 30-37, 90-97, 38;5;n and their
// backgrounds, 39, 49, 0, 7 (reverse, applied here) and the rest ignored.
std::vector<std::vector<Cell>> parseCapture(const std::string& text) {
  std::vector<std::vector<Cell>> rows(1);
  int fg = -1, bg = -1;
  bool reverse = false;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = text.find('m', i);
      std::vector<int> codes;
      std::string body = text.substr(i + 2, end - i - 2);
      size_t start = 0;
      while (start <= body.size()) {
        size_t semi = body.find(';', start);
        if (semi == std::string::npos) semi = body.size();
        codes.push_back(semi == start ? 0 : std::stoi(body.substr(start, semi - start)));
        start = semi + 1;
      }
      for (size_t k = 0; k < codes.size(); ++k) {
        int code = codes[k];
        if (code == 0) fg = bg = -1, reverse = false;
        else if (code == 7) reverse = true;
        else if (code == 27) reverse = false;
        else if (code >= 30 && code <= 37) fg = code - 30;
        else if (code >= 90 && code <= 97) fg = code - 90 + 8;
        else if (code >= 40 && code <= 47) bg = code - 40;
        else if (code >= 100 && code <= 107) bg = code - 100 + 8;
        else if (code == 39) fg = -1;
        else if (code == 49) bg = -1;
        else if ((code == 38 || code == 48) && k + 2 < codes.size() && codes[k + 1] == 5) {
          (code == 38 ? fg : bg) = codes[k + 2];
          k += 2;
        }
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      rows.emplace_back();
      ++i;
      continue;
    }
    size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    Cell cell{text.substr(i, length), reverse ? bg : fg, reverse ? fg : bg};
    rows.back().push_back(cell);
    i += length;
  }
  return rows;
}

// True when a text in fg on bg can be read: different colours, and on a terminal of 8 or 16
// colours one of them light and the other dark (the shades of those are the terminal's).
bool readable(int fg, int bg, bool basic) {
  if (fg == -1) fg = 7;
  if (bg == -1) bg = 0;
  if (!basic) return fg != bg;
  auto light = [](int colour) { colour %= 8; return colour == 2 || colour == 3 || colour == 6 || colour == 7; };
  return light(fg) != light(bg);
}

// orvconf in a tmux session of its own, with a configuration directory of its own.
class OrvconfInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmux = findInPath("tmux");
    if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
    program_ = buildDirectory() + "/orvconf";
    ASSERT_TRUE(isRegularFile(program_)) << program_;
    dir.makeDirectory("config");
    session_.emplace(tmux, dir);
  }

  TmuxSession& session() { return *session_; }

  // Starts orvconf with FD unset and the settings given, and goes past the title box.
  void start(const std::vector<std::string>& settings) {
    std::vector<std::string> command = {"env", "-u", "FD", "TERM=screen"};
    command.insert(command.end(), settings.begin(), settings.end());
    command.insert(command.end(), {"ORVEX=" + dir.file("config"), program_});
    ASSERT_TRUE(session().start(command));
    ASSERT_TRUE(session().waitForText("ORVEX Setup  -  Version 1.21")) << session().screen();
    session().keys("Enter");  // ends the title box
    ASSERT_TRUE(session().waitForText("[MAIN]")) << session().screen();
    ASSERT_TRUE(session().waitForText("Specify general system information")) << session().screen();
  }

  // From the main menu: "eXit to DOS", Y to the save question, and orvconf ends.
  void saveAndLeave() {
    session().keys("x");
    ASSERT_TRUE(session().waitForText("Save new configuration?")) << session().screen();
    EXPECT_FALSE(dir.exists("config/ORVEX.CF"));
    session().keys("y");
    ASSERT_TRUE(session().waitFor([&] { return !session().running(); })) << session().screen();
  }

  // Sends a key and waits for the text to appear (or, with `gone`, to go).
  void press(const std::string& key, const std::string& text, bool gone = false) {
    session().keys(key);
    bool seen = gone ? session().waitForTextGone(text) : session().waitForText(text);
    ASSERT_TRUE(seen) << key << " " << text << "\n" << session().screen();
  }

  // Every character on the screen is readable; returns the cells for further checks.
  std::vector<std::vector<Cell>> expectReadable(bool basic, const std::string& what) {
    std::vector<std::vector<Cell>> cells = parseCapture(session().screenWithColours());
    for (size_t row = 0; row < cells.size(); ++row) {
      for (size_t col = 0; col < cells[row].size(); ++col) {
        const Cell& cell = cells[row][col];
        if (cell.ch == " ") continue;
        EXPECT_TRUE(readable(cell.fg, cell.bg, basic))
            << what << ": '" << cell.ch << "' at " << row << "," << col << " in " << cell.fg << " on " << cell.bg << "\n"
            << session().screen();
      }
    }
    return cells;
  }

  TempDir dir;

 private:
  std::string program_;
  std::optional<TmuxSession> session_;
};

TEST_F(OrvconfInTmux, MenusToTheSaveQuestion) {
  auto before = static_cast<uint32_t>(time(nullptr));
  ASSERT_NO_FATAL_FAILURE(start({}));
  ASSERT_NO_FATAL_FAILURE(press("g", "[GENERAL]"));
  ASSERT_NO_FATAL_FAILURE(press("Escape", "[GENERAL]", true));
  ASSERT_NO_FATAL_FAILURE(saveAndLeave());
  auto after = static_cast<uint32_t>(time(nullptr));

  ASSERT_TRUE(dir.exists("config/ORVEX.CF"));
  std::vector<uint8_t> written = dir.readBytes("config/ORVEX.CF");
  ASSERT_EQ(written.size(), 14620u);
  uint32_t stamp = written[1449] | written[1450] << 8 | written[1451] << 16 | static_cast<uint32_t>(written[1452]) << 24;
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(written, expectedFreshFile(false, stamp));
}

// Every screen readable under tmux, which cannot set the VGA palette: with 256 colours
// (tmux-256color) and with 8 (screen). After start-up only the menu, the title bar and the
// status line stand on the screen.
TEST_F(OrvconfInTmux, EveryScreenIsReadableWithoutThePalette) {
  makeSampleDirectories(dir.path());
  ConfigRecord config = sampleConfig(dir.path());
  SystemBuilder build(dir.file("config"), config);
  build.addresses({"2:240/1"}).area({.name = "FIDO.NEWS", .board = 12}).node({.address = "2:240/5", .password = "PW"});
  build.write();
  for (const char* term : {"TERM=tmux-256color", "TERM=screen"}) {
    SCOPED_TRACE(term);
    bool basic = std::string(term) == "TERM=screen";
    ASSERT_NO_FATAL_FAILURE(start({term}));
    std::vector<std::vector<Cell>> menu = expectReadable(basic, "main menu");
    for (size_t row = 1; row < 23 && row < menu.size(); ++row) {
      for (size_t col = 0; col < menu[row].size(); ++col) {
        bool inMenu = row >= 5 && row <= 14 && col >= 5 && col <= 30;
        if (!inMenu) {
          EXPECT_EQ(menu[row][col].bg, -1) << "stray colour at " << row << "," << col;
        }
      }
    }
    ASSERT_NO_FATAL_FAILURE(press("g", "[GENERAL]"));
    for (auto [key, title] : {std::pair{"s", "[System Addresses"}, {"d", "[Domain Names]"}, {"B", "[Subdirectories]"},
                              {"a", "[Ambrel Options]"}, {"p", "[Product Codes]"}, {"o", "[Other Parameters]"}}) {
      ASSERT_NO_FATAL_FAILURE(press(key, title));
      expectReadable(basic, title);
      ASSERT_NO_FATAL_FAILURE(press("F10", title, true));
    }
    ASSERT_NO_FATAL_FAILURE(press("Escape", "[GENERAL]", true));
    for (auto [key, title] : {std::pair{"c", "[Compression Programs]"}, {"D", "[Decompression Programs]"},
                              {"e", "[Echo Area Manager]"}, {"n", "[Node Export Manager]"}, {"p", "[Pack Routing]"}}) {
      ASSERT_NO_FATAL_FAILURE(press(key, title));
      expectReadable(basic, title);
      ASSERT_NO_FATAL_FAILURE(press("F10", title, true));
    }
    ASSERT_NO_FATAL_FAILURE(press("e", "F4 Browse"));
    ASSERT_NO_FATAL_FAILURE(press("IC", "F1 Origin Addr"));
    expectReadable(basic, "area form");
    ASSERT_NO_FATAL_FAILURE(press("F3", "[Exports - 1]"));
    expectReadable(basic, "exports");
    ASSERT_NO_FATAL_FAILURE(press("Escape", "[Exports - 1]", true));
    ASSERT_NO_FATAL_FAILURE(press("Escape", "Discard changes or Redo?"));
    expectReadable(basic, "discard or redo");
    ASSERT_NO_FATAL_FAILURE(press("d", "Discard changes or Redo?", true));
    ASSERT_NO_FATAL_FAILURE(press("F10", "[Echo Area Manager]", true));
    ASSERT_NO_FATAL_FAILURE(press("i", "[IMPORT/EXPORT]"));
    ASSERT_NO_FATAL_FAILURE(press("i", "Specify file name:"));
    expectReadable(basic, "file name prompt");
    ASSERT_NO_FATAL_FAILURE(press("Escape", "Specify file name:", true));
    ASSERT_NO_FATAL_FAILURE(press("Escape", "[IMPORT/EXPORT]", true));
    ASSERT_NO_FATAL_FAILURE(press("x", "Save new configuration?"));
    expectReadable(basic, "save question");
    session().keys("n");
    ASSERT_TRUE(session().waitFor([&] { return !session().running(); })) << session().screen();
  }
}

// Paths and file names arrive as typed: a new message base directory created through "Create
// it?", the log names, and an Areas.Bbs file; an archiver command typed over the old one is
// stored exactly.
TEST_F(OrvconfInTmux, PathsAndCommandsAreStoredAsTyped) {
  makeSampleDirectories(dir.path());
  ConfigRecord config = sampleConfig(dir.path());
  SystemBuilder build(dir.file("config"), config);
  build.addresses({"2:240/1"}).write();
  ASSERT_NO_FATAL_FAILURE(start({"TERM=tmux-256color"}));
  ASSERT_NO_FATAL_FAILURE(press("g", "[GENERAL]"));
  ASSERT_NO_FATAL_FAILURE(press("B", "[Subdirectories]"));
  session().type(dir.file("ftn-msgbase"));
  ASSERT_NO_FATAL_FAILURE(press("Enter", "Create it? [Y/n]"));
  ASSERT_NO_FATAL_FAILURE(press("y", "Create it? [Y/n]", true));
  for (const char* key : {"Down", "Down"}) session().keys(key);
  ASSERT_NO_FATAL_FAILURE(press("Down", "Name of ORVEX's log file"));
  session().type("log/orvex.log");
  session().keys("Down");
  session().type("auto.log");
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Subdirectories]", true));
  ASSERT_NO_FATAL_FAILURE(press("Escape", "[GENERAL]", true));
  ASSERT_NO_FATAL_FAILURE(press("c", "[Compression Programs]"));
  session().type("zip -j -m");
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Compression Programs]", true));
  ASSERT_NO_FATAL_FAILURE(press("i", "[IMPORT/EXPORT]"));
  ASSERT_NO_FATAL_FAILURE(press("c", "Specify file name:"));
  session().type(dir.file("out-areas.bbs"));
  ASSERT_NO_FATAL_FAILURE(press("Enter", "Specify file name:", true));
  ASSERT_NO_FATAL_FAILURE(press("Escape", "[IMPORT/EXPORT]", true));
  ASSERT_NO_FATAL_FAILURE(press("x", "Save new configuration?"));
  session().keys("y");
  ASSERT_TRUE(session().waitFor([&] { return !session().running(); })) << session().screen();

  ConfigRecord saved = build.readConfig();
  EXPECT_EQ(fieldText(saved.messageBasePath), dir.file("ftn-msgbase"));
  EXPECT_EQ(fieldText(saved.logFileName), "log/orvex.log");
  EXPECT_EQ(fieldText(saved.autoAddedLog), "auto.log");
  EXPECT_EQ(fieldText(saved.packers[0]), "zip -j -m");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) names.insert(entry.path().filename());
  EXPECT_TRUE(names.count("ftn-msgbase")) << "the directory is created with the name typed";
  EXPECT_TRUE(names.count("out-areas.bbs")) << "the file is written with the name typed";
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("ftn-msgbase")));
}

// orvconf is left open while cron runs STAT; saving afterwards keeps the statistics period that
// STAT started instead of writing back the one orvconf loaded.
TEST(OrvconfTerminal, SavingKeepsWhatStatWroteWhileOrvconfWasOpen) {
  std::string tmux = findInPath("tmux");
  if (tmux.empty()) GTEST_SKIP() << "tmux is not installed";
  std::string program = buildDirectory() + "/orvconf";
  std::string orvtools = buildDirectory() + "/orvtools";
  ASSERT_TRUE(isRegularFile(program)) << program;
  ASSERT_TRUE(isRegularFile(orvtools)) << orvtools;

  SampleSystem system;
  SystemBuilder build{system};
  build.area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .messages = 30});
  build.config().statsResetTime = 1000;
  build.write();
  TmuxSession session(tmux, system.dir);
  ASSERT_TRUE(session.start({"env", "TERM=screen", "ORVEX=" + system.configDir(), program}));
  ASSERT_TRUE(session.waitForText("ORVEX Setup  -  Version 1.21")) << session.screen();
  session.keys("Enter");
  ASSERT_TRUE(session.waitForText("[MAIN]")) << session.screen();

  auto before = static_cast<uint32_t>(time(nullptr));
  ASSERT_EQ(runProgram({"env", "ORVEX=" + system.configDir(), orvtools, "STAT", "/F" + system.dir.file("stat.txt")}), 0);
  uint32_t statStart = system.readConfig().statsResetTime;
  EXPECT_GE(statStart, before);

  session.keys("x");
  ASSERT_TRUE(session.waitForText("Save new configuration?")) << session.screen();
  session.keys("y");
  ASSERT_TRUE(session.waitFor([&] { return !session.running(); })) << session.screen();
  ConfigRecord saved = system.readConfig();
  EXPECT_EQ(saved.statsResetTime, statStart);
  EXPECT_EQ(fieldText(saved.sysopName), "Joe Sysop");
}

// An area and a node added through the real screens; orvtools STAT then reads the areas.
TEST_F(OrvconfInTmux, AreaAndNodeAddedAreReadByStat) {
  std::string orvtools = buildDirectory() + "/orvtools";
  ASSERT_TRUE(isRegularFile(orvtools)) << orvtools;
  makeSampleDirectories(dir.path());
  ConfigRecord config = sampleConfig(dir.path());
  SystemBuilder build(dir.file("config"), config);
  build.addresses({"2:240/1"}).write();
  ASSERT_NO_FATAL_FAILURE(start({}));

  ASSERT_NO_FATAL_FAILURE(press("e", "F4 Browse"));
  ASSERT_NO_FATAL_FAILURE(press("IC", "F1 Origin Addr"));
  // Name, active, comment, origin line, board, passthrough, secure, days, group.
  session().type("fido.test");
  for (const char* key : {"Enter", "Enter", "Enter", "Enter"}) session().keys(key);
  session().type("12");
  for (const char* key : {"Enter", "Enter", "Enter", "Enter"}) session().keys(key);
  session().type("a");
  ASSERT_NO_FATAL_FAILURE(press("F10", "F4 Browse"));
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Echo Area Manager]", true));

  ASSERT_NO_FATAL_FAILURE(press("n", "F4 Browse"));
  ASSERT_NO_FATAL_FAILURE(press("IC", "F3 Capability"));
  session().type("2:240/5");
  session().keys("Enter");
  session().type("secret");
  session().keys("Enter");
  session().type("a");
  ASSERT_NO_FATAL_FAILURE(press("F10", "F4 Browse"));
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Node Export Manager]", true));
  ASSERT_NO_FATAL_FAILURE(press("x", "Save new configuration?"));
  session().keys("n");
  ASSERT_TRUE(session().waitFor([&] { return !session().running(); })) << session().screen();

  AreaRecord area = newAreaRecord(config);
  setFieldText(area.areaName, "FIDO.TEST");
  area.board = 12;
  area.group = 'A';
  EXPECT_EQ(dir.readBytes("config/ORVEX.AR"), encodeAreaRecords({area}));
  EXPECT_EQ(dir.readBytes("config/ORVEX.AX"), encodeIndexEntries({indexEntryFor(area, 1)}));
  NodeRecord node;
  node.address = {2, 240, 5, 0};
  setFieldText(node.password, "SECRET");
  setFieldText(node.groups, "A");
  EXPECT_EQ(dir.readBytes("config/ORVEX.ND"), encodeNodeRecords({node}));

  // The mail processor counts five messages; STAT reports them and clears the counters.
  std::vector<AreaIndexEntry> index = build.readIndexEntries();
  index[0].statMessages = 5;
  dir.writeFile("config/ORVEX.AX", encodeIndexEntries(index));
  ASSERT_EQ(runProgram({"env", "ORVEX=" + dir.file("config/"), orvtools, "STAT", "/C"}), 0);
  std::string report = dir.readFile("config/ECHOSTAT.LOG");
  EXPECT_NE(report.find("   12   A   FIDO.TEST                   5            100         0\n"), std::string::npos) << report;
  EXPECT_EQ(build.readIndexEntries()[0].statMessages, 0);
}

// Types into real forms in a UTF-8 terminal: the sysop's name with umlauts lands in ORVEX.CF as
// code page 437 bytes and the euro sign, which the code page lacks, is refused; the primary
// address and a pack route are typed too, and the whole file is compared.
TEST_F(OrvconfInTmux, FormsTypedInAUtf8TerminalAreSaved) {
  ASSERT_NO_FATAL_FAILURE(start({"LC_ALL=C.UTF-8"}));
  ASSERT_NO_FATAL_FAILURE(press("g", "[GENERAL]"));
  ASSERT_NO_FATAL_FAILURE(press("o", "[Other Parameters]"));
  // From the first field round to the sysop's name.
  ASSERT_NO_FATAL_FAILURE(press("Up", "Your name and surname. Must be defined!"));
  session().type("j\u00FCrgen m\u00E4der\u20AC");
  ASSERT_TRUE(session().waitForText("J\u00FCrgen M\u00E4der")) << session().screen();
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Other Parameters]", true));

  ASSERT_NO_FATAL_FAILURE(press("s", "[System Addresses & Net Mail Boards]"));
  session().type("2:280/5");
  session().keys("Down");
  session().type("42");
  ASSERT_NO_FATAL_FAILURE(press("F10", "[System Addresses", true));
  ASSERT_NO_FATAL_FAILURE(press("Escape", "[GENERAL]", true));

  ASSERT_NO_FATAL_FAILURE(press("p", "[Pack Routing]"));
  session().type("1");
  session().type("2:250/0");
  ASSERT_NO_FATAL_FAILURE(press("Enter", "[Routed Nodes - 1]"));
  session().type("All");
  session().keys("Enter");
  session().type("1:All");
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Routed Nodes", true));
  ASSERT_TRUE(session().waitForText("2:250/0.0")) << session().screen();
  ASSERT_NO_FATAL_FAILURE(press("F10", "[Pack Routing]", true));
  ASSERT_NO_FATAL_FAILURE(saveAndLeave());

  std::vector<uint8_t> written = dir.readBytes("config/ORVEX.CF");
  ASSERT_EQ(written.size(), 14620u);
  ConfigRecord expected = freshConfigRecord(false);
  expected.versionMajor = 1;
  expected.versionMinor = 21;
  expected.statsResetTime = decodeConfigRecord(written).statsResetTime;
  const char name[] = "J\x81rgen M\x84" "der";
  std::copy(name, name + sizeof name - 1, expected.sysopName.begin());
  expected.addresses[0] = {2, 280, 5, 0};
  expected.netmailBoards[0] = 42;
  expected.packRoutes[0].via = {2, 250, 0, 0};
  expected.packRoutes[0].routed[0].zone = 1;
  expected.packRoutes[0].routed[0].flags = 7;
  expected.packRoutes[0].routed[1].zone = 2;
  expected.packRoutes[0].routed[1].flags = 7;
  EXPECT_EQ(written, encodeConfigRecord(expected));
}

}  // namespace
}  // namespace orv::editor

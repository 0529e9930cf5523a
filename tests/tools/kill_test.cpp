// KILL on small bases: which messages each selection kills (whole base files compared with a
// base written with those messages deleted), the purge question, overwrite mode, Ctrl-Break,
// the ARCmail purge and /P.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/startup.h"
#include "msgbase/base_lock.h"
#include "msgbase/records.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tools/arcmail_purge.h"
#include "tools/kill_scan.h"

namespace orv {
namespace {

namespace mattr = messageAttr;

// Builds the expected progress text for kill counts from `from` to `to`: each count in a [%5u]
// field followed by seven backspaces. For example, progress(1, 2) is "[    1]" and "[    2]", each
// followed by its backspaces. The counter counts kills, not message numbers.
std::string progress(unsigned from, unsigned to) {
  std::string text;
  for (unsigned count = from; count <= to; ++count) {
    char field[16];
    std::snprintf(field, sizeof field, "[%5u]", count);
    text += std::string(field) + "\b\b\b\b\b\b\b";
  }
  return text;
}

// Sets up FIDO.CHAT on board 1 keeping 14 days and 2 messages, LOCAL.TALK on board 2 keeping 10
// days, PASS.THRU on board 0, which KILL refuses as passthrough, and BAD.MAIL on board 20. Boards
// 20 and 21 are also set as the bad and dupe boards.
class KillCommand : public ::testing::Test {
 protected:
  KillCommand() {
    system.config.logFormat = 3;
    system.config.badBoard = 20;
    system.config.dupeBoard = 21;
    build.area({.name = "FIDO.CHAT", .board = 1, .keepDays = 14, .keepMessages = 2})
        .area({.name = "LOCAL.TALK", .board = 2, .keepDays = 10})
        .area({.name = "PASS.THRU", .board = 0})
        .area({.name = "BAD.MAIL", .board = 20, .keepMessages = 1});
    build.write();
  }
  // Unpins the free space so that a test which pinned it cannot push later tests into overwrite
  // mode.
  ~KillCommand() override { pinFreeSpace(std::nullopt); }

  // The five files are byte for byte those of a base of `messages` with the ones numbered in
  // `killed` (positions in the list) marked deleted.
  void expectKilled(std::vector<BaseMessage> messages, const std::vector<std::size_t>& killed) const {
    // Comparing whole files with a freshly written base means KILL must set only the deleted flag
    // on these messages and change the index files as the writer would. Any file in the base
    // directory without .BBS in its name, such as a leftover MSGHDR.$$$, fails the check.
    for (std::size_t i : killed) messages[i].msgAttr |= mattr::deleted;
    expectSameFiles(currentBaseFiles(system), baseFilesOf(messages));
    for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) {
      EXPECT_NE(entry.name.find(".BBS"), std::string::npos) << entry.name << " left behind";
    }
  }

  SampleSystem system;
  SystemBuilder build{system};
};

// Nine live messages of board 1 with a deleted one among them, two of board 2 and one of
// board 3 (no area), dated so many days before the clock (12 Dec 2025 16:00).
std::vector<BaseMessage> mixedBase() {
  std::vector<BaseMessage> messages;
  const char* board1Dates[] = {"10-01-25", "11-01-25", "11-12-25", "11-11-25", "11-28-25", "12-01-25", "12-10-25", "12-12-25"};
  for (int i = 0; i < 8; ++i) {
    messages.push_back({.board = 1, .subject = "Chat " + std::to_string(i), .date = board1Dates[i],
                        .time = "16:00", .text = "Text of chat " + std::to_string(i) + "\r"});
    // Inserted after the third message, so the deleted one sits at position 3.
    if (i == 2) messages.push_back({.board = 1, .subject = "Old deleted", .date = "01-01-25", .msgAttr = mattr::deleted});
  }
  // Under board 2's 10-day limit, 15:59 on 1 Dec is just over 10 days old and goes, while 16:00 on
  // 2 Dec is exactly 10 days old and stays.
  messages.push_back({.board = 2, .subject = "Talk old", .date = "12-01-25", .time = "15:59", .text = "t\r"});
  messages.push_back({.board = 2, .subject = "Talk new", .date = "12-02-25", .time = "16:00", .text = "u\r"});
  // Board 3 has no area, so /U leaves this message while /D30 kills it.
  messages.push_back({.board = 3, .subject = "Lonely", .date = "01-01-20", .text = "v\r"});
  // A date after the clock counts as age 0, so no age limit kills it.
  messages.push_back({.board = 1, .subject = "From the future", .date = "12-20-26", .text = "w\r"});
  return messages;
}
// Positions in mixedBase(): board 1 live at 0 1 2 4 5 6 7 8 (deleted at 3), 12; board 2 at 9
// and 10; board 3 at 11. Ages of board 1: 72, 41, 30, 31, 14, 11, 2, 0, and 0 for the future.

struct SelectionCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::size_t> killed;
};

TEST_F(KillCommand, EachSelectionKillsExactlyItsMessages) {
  // For /N5 on board 1, the nine live messages (positions 0 1 2 4 5 6 7 8 12) keep their last
  // five, so 0, 1, 2 and 4 are killed; boards 2 and 3 have fewer than five. For /U, board 1 keeps
  // only its last two, 8 and 12, which kills 0 to 7 except the deleted 3, and board 2's 10-day
  // limit kills 9.
  const std::vector<SelectionCase> cases = {
      // The first live messages of each board in file order go; the deleted one is not counted.
      {"/N5 keeps the last five live of each board", {"/N5"}, {0, 1, 2, 4}},
      {"/N with /D kills by count only", {"/N5", "/D30"}, {0, 1, 2, 4}},
      {"/N1 with a board", {"/B2", "/N1"}, {9}},
      // Age 30 equals D and stays; 31 goes; the future message is young.
      {"/D30 kills what is older than 30 days", {"/D30"}, {0, 1, 4, 11}},
      {"/B alone kills the whole board without asking", {"/B2"}, {9, 10}},
      {"/A takes the board of the area", {"/AFIDO.CHAT", "/D40"}, {0, 1}},
      {"-B works as /B and the later switch wins", {"-B3", "/B2"}, {9, 10}},
      // Board 1: two kept by count, 14 days; board 2: 10 days; board 3 has no area.
      {"/U uses each area's limits", {"/U"}, {0, 1, 2, 4, 5, 6, 7, 9}},
      {"/U ignores /B and /N", {"/U", "/B3", "/N1"}, {0, 1, 2, 4, 5, 6, 7, 9}},
  };
  // Each case starts from a freshly written base, so the cases cannot affect each other.
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    writeHudsonBase(system.baseDir(), mixedBase());
    std::vector<std::string> args{"KILL"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0) << run.out;
    expectKilled(mixedBase(), c.killed);
    // The summary count must equal the number of expected kills.
    EXPECT_NE(run.out.find("   " + std::to_string(c.killed.size()) + " messages killed\n"), std::string::npos) << run.out;
  }
}

// A run limited to board 2 names the board and its area and shows progress for its two kills. Its
// log gets the start and result lines without the progress.
TEST_F(KillCommand, BoardRunShowsAndLogsItsLines) {
  writeHudsonBase(system.baseDir(), mixedBase());
  RunResult run = system.orvtools({"KILL", "/B2"});
  EXPECT_EQ(run.out, "\n  Killing messages in board 2 (LOCAL.TALK) ... " + progress(1, 2) + "\n   2 messages killed\n");
  EXPECT_EQ(system.dir.readFile("config/orvex.log"),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; KILL  [1.21]\n"
            ": ORVE 12 Dec 16:00:00 Killing messages in board 2 (LOCAL.TALK) ...\n"
            ": ORVE 12 Dec 16:00:00 2 messages killed\n"
            "+ ORVE 12 Dec 16:00:00 end\n");
}

TEST_F(KillCommand, StartLineNamesTheBoard) {
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  // Boards 20 and 21 are named as the bad and dupe boards, even though board 20 also has an area.
  // A board without an area shows "(no name)", /N without /B covers all boards, and /U follows the
  // areas' limits.
  for (const Case& c : std::vector<Case>{
           {{"/B20"}, "Killing messages in board 20 (Bad Message Board) ..."},
           {{"/B21"}, "Killing messages in board 21 (Dupe Message Board) ..."},
           {{"/B3"}, "Killing messages in board 3 (no name) ..."},
           {{"/N3"}, "Killing messages in all boards ..."},
           {{"/U"}, "Killing messages according to info in ORVCONF ..."},
       }) {
    writeHudsonBase(system.baseDir(), mixedBase());
    std::vector<std::string> args{"KILL"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult run = system.orvtools(args);
    EXPECT_NE(run.out.find("\n  " + c.line + " "), std::string::npos) << run.out;
  }
}

// With no /D, /N or /U, the whole base would go, so KILL asks first. y or Y kills all twelve live
// messages and the /K7 ARCmail purge still runs. Any other key, or none, leaves the base untouched
// and logs only the begin and end lines.
TEST_F(KillCommand, PurgeQuestionKillsEverythingOnlyOnYes) {
  const std::string question =
      "\n  You are about to purge the entire message base\n  Are you sure you wish to do this? [y/N] \n\n";
  for (const char* key : {"y", "Y"}) {
    writeHudsonBase(system.baseDir(), mixedBase());
    RunResult run = system.orvtools({"KILL", "/K7"}, key);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.substr(0, question.size()), question) << key;
    expectKilled(mixedBase(), {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    EXPECT_NE(run.out.find("   No ARCmail older than 7 days found\n"), std::string::npos);
  }
  for (const char* keys : {"n", "x", ""}) {
    writeHudsonBase(system.baseDir(), mixedBase());
    removeFile(system.logPath());
    RunResult run = system.orvtools({"KILL", "/P"}, keys);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, question) << "key " << keys;
    expectKilled(mixedBase(), {});
    EXPECT_EQ(system.dir.readFile("config/orvex.log"),
              "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; KILL  [1.21]\n+ ORVE 12 Dec 16:00:00 end\n");
  }
}

// Pinning the free space at 100 bytes makes KILL work in overwrite mode: it warns on screen and
// marks the log's begin line with (Overwrite), and the result is the same as in copy mode.
TEST_F(KillCommand, OverwriteModeWhenTheDiskLacksRoom) {
  writeHudsonBase(system.baseDir(), mixedBase());
  pinFreeSpace(100);
  RunResult run = system.orvtools({"KILL", "/D30"});
  EXPECT_EQ(run.out, "\n\n  => RUNNING IN OVERWRITE MODE - DO NOT INTERRUPT! <=\n"
                     "  Killing messages in all boards ... " + progress(1, 4) + "\n   4 messages killed\n");
  expectKilled(mixedBase(), {0, 1, 4, 11});
  EXPECT_EQ(system.dir.readFile("config/orvex.log").substr(0, 59),
            "\n+ ORVE 12 Dec 16:00:00 begin, ORVTOOLS; KILL (Overwrite)  ");
}

TEST_F(KillCommand, CtrlBreakKeepsEveryHeaderInCopyModeAndIsIgnoredInOverwriteMode) {
  // The break flag is set before killMessages runs. Copy mode then stops and keeps every header,
  // reporting aborted with nothing killed, while overwrite mode ignores the flag and kills both
  // board 2 messages.
  for (bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite ? "overwrite mode" : "copy mode");
    writeHudsonBase(system.baseDir(), mixedBase());
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);  // loads the configuration of the system
    pinFreeSpace(overwrite ? std::optional<std::uint64_t>(100) : std::nullopt);
    KillSelection selection;
    selection.board = 2;
    setBreakFlag(true);
    KillTotals totals;
    {
      // Swallows the console output and holds the base lock for the direct call to killMessages.
      ConsoleCapture quiet;
      BaseLock lock;
      totals = killMessages(selection, overwrite, lock);
    }
    setBreakFlag(false);
    EXPECT_EQ(totals.aborted, !overwrite);
    EXPECT_EQ(totals.killed, overwrite ? 2u : 0u);
    expectKilled(mixedBase(), overwrite ? std::vector<std::size_t>{9, 10} : std::vector<std::size_t>{});
  }
}

TEST_F(KillCommand, IndexFilesKeepTheirOddBytes) {
  // An index longer than the headers keeps its tail; a to-index shorter than them gets the
  // killed record at its place with zeros before it, as writing it over the old file would.
  std::vector<BaseMessage> messages = {{.board = 4}, {.board = 5}, {.board = 4}};
  writeHudsonBase(system.baseDir(), messages);
  std::string index = system.dir.readFile("msgbase/MSGIDX.BBS") + "\x07\x07";
  system.dir.writeFile("msgbase/MSGIDX.BBS", index);
  // Keeps only the first 36-byte record, so records 2 and 3 are missing before KILL runs.
  std::string toIndex = system.dir.readFile("msgbase/MSGTOIDX.BBS").substr(0, 36);
  system.dir.writeFile("msgbase/MSGTOIDX.BBS", toIndex);
  ASSERT_EQ(system.orvtools({"KILL", "/B4"}).status, 0);
  // Board 4's messages 1 and 3 get number 0xFFFF, message 2 on board 5 keeps its number, and the
  // two extra 0x07 bytes stay at the end.
  EXPECT_EQ(system.dir.readFile("msgbase/MSGIDX.BBS"),
            std::string("\xff\xff\x04\x02\x00\x05\xff\xff\x04\x07\x07", 11));
  std::string deleted(36, '\0');
  // A deleted record is the length 11 (the length of "* Deleted *"), then that name, then zeros up
  // to 36 bytes. Record 2, which was missing, comes out as 36 zeros.
  deleted.replace(0, 12, "\x0b* Deleted *");
  EXPECT_EQ(system.dir.readFile("msgbase/MSGTOIDX.BBS"), deleted + std::string(36, '\0') + deleted);
}

// An area that does not exist and one on board 0 are both refused with status 243. With no
// parameters, /?, /X or a word lacking its switch sign, the help text is printed, and only /?
// exits with 0.
TEST_F(KillCommand, RefusesUnknownAndPassthroughAreasAndPrintsHelp) {
  writeHudsonBase(system.baseDir(), mixedBase());
  for (const char* area : {"/ANO.SUCH", "/APASS.THRU"}) {
    RunResult run = system.orvtools({"KILL", area});
    EXPECT_EQ(run.status, 243);
    EXPECT_EQ(run.out, "\n  Area specified not found, or is passthrough\n\n");
  }
  for (std::vector<std::string> args : {std::vector<std::string>{"KILL"}, {"KILL", "/?"}, {"KILL", "/X"}, {"KILL", "B2"}}) {
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, args.back() == "/?" ? 0 : 243) << args.back();  // nothing to act on, or a stray word
    EXPECT_EQ(run.out.substr(0, 52), "\n\nThe KILL command takes the following parameters: \n");
    EXPECT_NE(run.out.find("if /D<d> /N<n> and /U are not given, ALL messages will be killed\n"), std::string::npos);
  }
  expectKilled(mixedBase(), {});
}

// /P packs only after some kill. Board 7 kills nothing and shows no packing line, while /B2 kills
// two messages and the pack reindexes the ten that remain.
TEST_F(KillCommand, PackAfterwardsOnlyWhenSomethingWasKilled) {
  writeHudsonBase(system.baseDir(), mixedBase());
  RunResult none = system.orvtools({"KILL", "/B7", "/P"});
  EXPECT_EQ(none.out.find("Packing"), std::string::npos);
  RunResult run = system.orvtools({"KILL", "/B2", "/P"});
  EXPECT_NE(run.out.find("  Packing message base ... "), std::string::npos);
  EXPECT_NE(run.out.find("  Index: 10 messages indexed\n"), std::string::npos) << run.out;
  EXPECT_EQ(readHeaders(system.baseDir()).size(), 10u);  // 13 less the deleted one and the two killed
}

// The ARCmail purge deletes old attaches that this system sent from its outbound directory,
// and nothing that another system could have named.
TEST_F(KillCommand, ArcmailPurgeDeletesOnlyOwnOldAttachesFromTheOutbound) {
  writeHudsonBase(system.baseDir(), mixedBase());
  std::string outbound = system.outboundDir();
  ASSERT_TRUE(makeDirectory(outbound + ".002"));
  ASSERT_TRUE(makeDirectory(system.dir.file("elsewhere")));
  for (const char* file : {"outbound/0118FFFF.MO0", "outbound.002/00010002.TU1", "outbound/00010003.WE0",
                           "elsewhere/precious.txt", "outbound/0118FFFF.TH0"}) {
    system.dir.writeFile(file, "bundle");
  }
  ASSERT_EQ(symlink(system.dir.file("elsewhere/precious.txt").c_str(), (outbound + "/LINK.FR0").c_str()), 0);
  const std::uint16_t own = 0x0100 | 0x0010;  // local, file attached
  struct Arcmail {
    unsigned number;
    std::string from, to, date, subject;
    std::uint16_t attribute;
  };
  // Only messages 1 and 2 go: from and to match regardless of case, and so does the attached
  // file's name, since 0118ffff.mo0 deletes 0118FFFF.MO0. Message 3 is to someone else and is
  // passed over without a line, 4 is exactly 7 days old, 5 lacks the local flag, 6 leaves the
  // outbound through .., and 7 is a link to a file outside the outbound.
  const std::vector<Arcmail> messages = {
      {1, "ARCmail", "Sysop", "01 Dec 25  10:00:00", outbound + "/0118ffff.mo0", own},
      {2, "arcmail", "SYSOP", "02 Dec 25  10:00:00", outbound + ".002/00010002.TU1", own},
      {3, "ARCmail", "Anne", "01 Dec 25  10:00:00", outbound + "/00010003.WE0", own},
      {4, "ARCmail", "Sysop", "05 Dec 25  16:00:00", outbound + "/0118FFFF.TH0", own},  // 7 days: kept
      {5, "ARCmail", "Sysop", "01 Dec 25  10:00:00", system.dir.file("elsewhere/precious.txt"), 0x0010},
      {6, "ARCmail", "Sysop", "01 Dec 25  10:00:00", outbound + "/../elsewhere/precious.txt", own},
      {7, "ARCmail", "Sysop", "01 Dec 25  10:00:00", outbound + "/LINK.FR0", own},
  };
  for (const Arcmail& m : messages) {
    writeNetmailMessage(system.netmailDir(), m.number,
                        {.from = m.from, .to = m.to, .subject = m.subject, .dateTime = m.date, .attribute = m.attribute});
  }

  // Board 9 has no messages, so only the ARCmail purge, with its 7-day limit, does any work.
  RunResult run = system.orvtools({"KILL", "/B9", "/K7"});

  EXPECT_EQ(run.out, "\n  Killing messages in board 9 (no name) ... \n   0 messages killed\n"
                     "  Killing ARCmail older than 7 days ...\n"
                     "   deleted 1.MSG and f/a " + outbound + "/0118ffff.mo0\n"
                     "   deleted 2.MSG and f/a " + outbound + ".002/00010002.TU1\n"
                     "   kept 5.MSG: it is not a file attach of this system\n"
                     "   kept 6.MSG: its file " + outbound + "/../elsewhere/precious.txt is not in the outbound directory\n"
                     "   kept 7.MSG: its file " + outbound + "/LINK.FR0 is not in the outbound directory\n"
                     "\n");
  std::vector<std::string> left;
  for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) left.push_back(entry.name);
  // Only the netmail of the two deleted attaches is gone, and the file outside the outbound keeps
  // its content.
  EXPECT_EQ(left, (std::vector<std::string>{"3.MSG", "4.MSG", "5.MSG", "6.MSG", "7.MSG"}));
  EXPECT_FALSE(system.dir.exists("outbound/0118FFFF.MO0"));
  EXPECT_FALSE(system.dir.exists("outbound.002/00010002.TU1"));
  EXPECT_TRUE(system.dir.exists("outbound/0118FFFF.TH0"));
  EXPECT_EQ(system.dir.readFile("elsewhere/precious.txt"), "bundle");
}

// A path counts as in the outbound only when it lies strictly below the outbound directory or one
// of its zone directories. out.002 and OUT.0AB count, while out.x12 and output do not. A directory
// is not inside itself, a path through .. is refused, and an empty path or an empty outbound never
// matches.
TEST(ArcmailOutbound, PathsInsideTheOutboundOrItsZoneDirectories) {
  TempDir dir;
  for (const char* d : {"out", "out.002", "out.0ab", "out.x12", "output", "out/sub"}) makeDirectory(dir.file(d));
  struct Case {
    const char* path;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{{"out/a.mo0", true},
                                         {"out/sub/a.mo0", true},
                                         {"out.002/a.mo0", true},
                                         {"OUT.0AB/a.mo0", true},
                                         {"out.x12/a.mo0", false},
                                         {"output/a.mo0", false},
                                         {"out.002", false},
                                         {"out", false},
                                         {"out/../a.mo0", false},
                                         {"", false}}) {
    // An empty case path is passed as an empty string rather than being joined to the temporary
    // directory.
    EXPECT_EQ(liesInOutbound(*c.path ? dir.file(c.path) : std::string(), dir.file("out")), c.inside) << c.path;
  }
  EXPECT_FALSE(liesInOutbound(dir.file("out/a"), ""));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// KILL, MOVE and RECOVER first clear up after a command that was cut off, as INDEX and PACK do.
TEST_F(KillCommand, EachCommandClearsUpAnInterruptedRunFirst) {
  // A leftover MSGHDR.$$$ stands for a run that was cut off. Each command removes it, says so, and
  // goes on with the base unchanged; board 9 is empty, so nothing else changes.
  for (std::vector<std::string> args : {std::vector<std::string>{"KILL", "/B9"}, {"MOVE", "/S9", "/D2"}, {"RECOVER", "/U", "/B9"}}) {
    writeHudsonBase(system.baseDir(), mixedBase());
    system.dir.writeFile("msgbase/MSGHDR.$$$", "half a header file");
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0) << args[0];
    EXPECT_NE(run.out.find("   Removed the work files of an interrupted run; the base is as before it\n"), std::string::npos)
        << run.out;
    EXPECT_FALSE(system.dir.exists("msgbase/MSGHDR.$$$")) << args[0];
    expectKilled(mixedBase(), {});
  }
}

// On an empty base, KILL and RECOVER both report it and exit with status 0.
TEST_F(KillCommand, EmptyBaseIsReported) {
  writeEmptyHudsonBase(system.baseDir());
  for (std::vector<std::string> args : {std::vector<std::string>{"KILL", "/B9"}, {"RECOVER", "/U"}}) {
    RunResult run = system.orvtools(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "\n   Message base empty!\n") << args[0];
  }
}

}  // namespace
}  // namespace orv

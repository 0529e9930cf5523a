// orvconf --export, --import and --check: round trips to the byte, every refused text with its
// line and reason and no file touched, the counters of the other programs kept.
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <map>

#include <gtest/gtest.h>

#include "config/area_record.h"
#include "config/node_record.h"
#include "config/area_files.h"
#include "config/node_files.h"
#include "editor/config_text.h"
#include "editor/text_commands.h"
#include "foundation/bytes.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/limits_system.h"
#include "support/sample_config.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "support/temp_dir.h"

namespace orv::editor {
namespace {

// The four files an import may write. snapshot compares all four before and after a run.
const char* const configFiles[] = {"ORVEX.CF", "ORVEX.AR", "ORVEX.AX", "ORVEX.ND"};

// The four configuration files as they are (missing ones as "missing").
std::map<std::string, std::vector<std::uint8_t>> snapshot(const TempDir& dir, const std::string& sub) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  for (const char* name : configFiles) {
    std::string path = sub + name;
    // A missing file is recorded with a marker value instead of being skipped, so a file that
    // appears or disappears also makes two snapshots differ.
    files[name] = dir.exists(path) ? dir.readBytes(path) : std::vector<std::uint8_t>{'m', 'i', 's', 's'};
  }
  return files;
}

// Exit status and captured standard output and error of one export or import.
struct TextRun {
  int status = 0;
  std::string out, err;
};

// Calls the export in-process and captures the console. A target of "-" sends the text to standard
// output, which ends up in out.
TextRun exportText(const std::string& configDir, const std::string& target) {
  ConsoleCapture capture;
  TextRun run;
  run.status = exportConfigurationText(configDir, target);
  run.out = capture.out();
  run.err = capture.err();
  return run;
}

// input is given to the console capture as standard input, for a source of "-". checkOnly runs the
// --check form.
TextRun importText(const std::string& configDir, const std::string& source, bool checkOnly = false,
               const std::string& input = {}) {
  ConsoleCapture capture(input);
  TextRun run;
  run.status = importConfigurationText(configDir, source, checkOnly);
  run.out = capture.out();
  run.err = capture.err();
  return run;
}

// Keeps every line that does not start with '#', empty lines included, and ends each kept line
// with "\n". StandardInputAndOutput compares texts this way because the exported counters differ
// between the two systems and only comment lines may differ for that comparison to hold.
std::string withoutComments(const std::string& text) {
  std::string kept;
  for (const std::string& line : splitTextLines(text)) {
    if (line.empty() || line[0] != '#') kept += line + "\n";
  }
  return kept;
}

TEST(ConfigText, DemoSystemRoundTripsToTheByte) {
  // The clock is pinned so anything the import stamps with the time is the same as in the demo
  // files. It is unpinned at the end.
  pinClock(SampleSystem::defaultNow);
  TempDir dir;
  makeSampleDirectories(dir.path());
  ASSERT_TRUE(writeSampleConfig(dir.path(), sampleConfig(dir.path())));
  ASSERT_TRUE(writeSampleAreasAndNodes(dir.path()));
  std::string configDir = dir.file("config/");
  auto before = snapshot(dir, "config/");

  TextRun exported = exportText(configDir, dir.file("orvex.txt"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  TextRun imported = importText(configDir, dir.file("orvex.txt"));
  ASSERT_EQ(imported.status, 0) << imported.err;
  // The demo system has 7 areas and 4 nodes, which the summary line reports.
  EXPECT_EQ(imported.out, dir.file("orvex.txt") + ": imported (7 areas, 4 nodes)\n");

  auto after = snapshot(dir, "config/");
  EXPECT_EQ(after["ORVEX.CF"], before["ORVEX.CF"]);
  EXPECT_EQ(after["ORVEX.AR"], before["ORVEX.AR"]);
  EXPECT_EQ(after["ORVEX.AX"], before["ORVEX.AX"]);
  // The demo lists node 1:1/1 last; orvconf keeps its nodes in address order, and so does the import.
  std::vector<NodeRecord> nodes;
  // The old ORVEX.ND is split into whole NodeRecord::size records; trailing bytes shorter than a
  // record are not decoded.
  for (std::size_t at = 0; at + NodeRecord::size <= before["ORVEX.ND"].size(); at += NodeRecord::size) {
    nodes.push_back(decodeNodeRecord(std::span(before["ORVEX.ND"]).subspan(at, NodeRecord::size)));
  }
  // A stable sort by address gives the order the import must write. Nodes with equal addresses
  // would keep their file order.
  std::stable_sort(nodes.begin(), nodes.end(), [](const NodeRecord& a, const NodeRecord& b) { return a.address < b.address; });
  EXPECT_EQ(after["ORVEX.ND"], encodeNodeRecords(nodes));

  // A second export, to standard output, must match the first one byte for byte, so the import
  // changed nothing the text shows.
  TextRun again = exportText(configDir, "-");
  EXPECT_EQ(again.out, dir.readFile("orvex.txt"));
  pinClock(std::nullopt);
}


// The system of a test: the demo's configuration, areas and nodes.
struct DemoSystem {
  // EXPECT is used here rather than ASSERT because gtest's ASSERT macros can only be used in
  // functions returning void, which a constructor is not.
  DemoSystem() {
    makeSampleDirectories(dir.path());
    ConfigRecord config = sampleConfig(dir.path());
    EXPECT_TRUE(writeSampleConfig(dir.path(), config));
    EXPECT_TRUE(writeSampleAreasAndNodes(dir.path()));
  }
  std::string configDir() const { return dir.file("config/"); }
  std::string textPath() const { return dir.file("orvex.txt"); }
  // Exports the system into textPath() with each text of the pairs replaced by the other.
  void writeEditedExport(const std::vector<std::pair<std::string, std::string>>& edits) const {
    // Exports to textPath(), then replaces only the first match of each from text, in the given
    // order. A later edit therefore sees the result of earlier ones, and a text that is not found
    // fails the test.
    ASSERT_EQ(exportText(configDir(), textPath()).status, 0);
    std::string text = dir.readFile("orvex.txt");
    for (const auto& [from, to] : edits) {
      std::size_t at = text.find(from);
      ASSERT_NE(at, std::string::npos) << from;
      text.replace(at, from.size(), to);
    }
    dir.writeFile("orvex.txt", text);
  }
  TempDir dir;
};

TEST(ConfigText, EveryFieldAtItsLimitRoundTripsToTheByte) {
  TempDir dir;
  // Here the configuration files sit directly in the temporary directory, so snapshots use an
  // empty prefix.
  std::string configDir = dir.path() + "/";
  ASSERT_TRUE(writeSystemAtItsLimits(configDir));
  auto before = snapshot(dir, "");

  TextRun exported = exportText(configDir, dir.file("limits.txt"));
  ASSERT_EQ(exported.status, 0) << exported.err;
  std::string text = dir.readFile("limits.txt");
  // Code page 437 comes out as UTF-8; what has no character of its own as an escape.
  EXPECT_NE(text.find("Az9éäöüß░╔═╗α\u00A0\\\"\\\\#,=[]\\x7F\\x01"), std::string::npos) << text;
  // A NUL inside a field is exported as \x00 and the bytes after it are kept, so the import can
  // rebuild the field exactly.
  EXPECT_NE(text.find("unpackers[1] = \"ARJ\\x00behind\""), std::string::npos);
  // Bytes the text cannot name field by field appear in a raw: hex form.
  EXPECT_NE(text.find("raw:03000100020003000C"), std::string::npos);
  EXPECT_NE(text.find("groups = ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  // Product codes are written as ten two-digit hex bytes separated by commas.
  EXPECT_NE(text.find("productCodes = FF, 01, 1A, 29, 35, 3F, 80, 00, 7E, 10"), std::string::npos);

  TextRun imported = importText(configDir, dir.file("limits.txt"));
  ASSERT_EQ(imported.status, 0) << imported.err;
  // Importing the export of the limit system must give back all four files byte for byte, and
  // exporting again must give back the same text.
  EXPECT_EQ(snapshot(dir, ""), before);
  EXPECT_EQ(exportText(configDir, "-").out, text);
}

TEST(ConfigText, ATextImportedAndExportedAgainIsTheSameApartFromSpacingAndComments) {
  DemoSystem demo;
  // A hand-written text with extra spacing, a trailing comment, a list without spaces after the
  // commas, and an area and node that leave most keys out.
  std::string written =
      "# a system set up from a template\n"
      "[system]\n"
      "sysopName   =   \"Ann Sysop\"   # the new sysop\n"
      "addresses = 2:250/10.0,2:250/11.0\n"
      "\n"
      "[area]\n"
      "areaName = NEW.ECHO\n"
      "board = 9\n"
      "exports = 2:250/1.0\n"
      "[node]\n"
      "address = 2:250/1.0\n"
      "groups = A\n";
  demo.dir.writeFile("orvex.txt", written);
  ASSERT_EQ(importText(demo.configDir(), demo.textPath()).status, 0);
  std::string first = exportText(demo.configDir(), "-").out;
  // The export writes single spaces around '=' and after each comma, and drops the comment.
  EXPECT_NE(first.find("sysopName = \"Ann Sysop\"\naddresses = 2:250/10.0, 2:250/11.0\n"), std::string::npos);
  // What the text left out has the values of a new area: group '?', the default origin, active.
  EXPECT_NE(first.find("areaName = \"NEW.ECHO\"\ncomment = \"\"\nboard = 9\ngroup = ?\noriginLine = \"\"\n"
                       "originAka = 1\nseenByAkas = 1\nareaFlags = active\n"),
            std::string::npos)
      << first;
  // The complete text goes round unchanged.
  demo.dir.writeFile("orvex.txt", first);
  // Importing the full export and exporting again must give identical text: the text form is a
  // fixed point after one pass.
  ASSERT_EQ(importText(demo.configDir(), demo.textPath()).status, 0);
  EXPECT_EQ(exportText(demo.configDir(), "-").out, first);
}

// One refused text: what names the case in the trace, line is the 1-based line the error must
// name, and reason is a substring of the message.
struct BadText {
  const char* what;
  std::string text;
  int line;
  std::string reason;
};

// manyAddresses(3) gives "2:280/1, 2:280/2, 2:280/3".
std::string manyAddresses(int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? ", 2:280/" : "2:280/") + std::to_string(i + 1);
  return list;
}

std::string manyRoutes(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "[packRoute]\nvia = 2:280/" + std::to_string(i + 1) + ".0\n";
  return text;
}

TEST(ConfigText, RefusedTextsNameTheLineAndTheReasonAndChangeNoFile) {
  // Every entry needs only the lines around its fault. Each is imported into a fresh demo system,
  // so earlier cases cannot affect it.
  const BadText cases[] = {
      {"unknown key", "[system]\nsysopNam = \"Joe\"\n", 2, "unknown key \"sysopNam\" in [system]"},
      {"bad address", "[node]\naddress = 2:280\n", 2, "address: bad address \"2:280\""},
      {"address number too big", "[system]\naddresses = 2:280/100.0, 2:70000/1\n", 2, "entry 2: bad address"},
      {"board over 200", "[area]\nareaName = \"A\"\nboard = 201\n", 3, "board: board 201 is over 200"},
      {"net mail board over 200", "[system]\nnetmailBoards = 3, 250\n", 2, "entry 2: board 250 is over 200"},
      {"board used twice", "[area]\nareaName = A\nboard = 5\n[area]\nareaName = B\nboard = 5\n", 6,
       "board 5 is used twice (also by area A on line 3)"},
      {"text too long", "[system]\nsysopName = \"" + std::string(37, 'x') + "\"\n", 2,
       "too long for its field (at most 36 characters, not 37)"},
      {"no code page 437 form", "[system]\nsysopName = \"Jo €\"\n", 2, "the character € (U+20AC) has no code page 437 form"},
      {"duplicate area", "[area]\nareaName = \"FIDO.NEWS\"\n[area]\nareaName = \"fido.news\"\n", 4,
       "area fido.news is defined twice (first on line 2)"},
      {"duplicate node", "[node]\naddress = 2:280/1.0\n[node]\naddress = 2:280/1\n", 4,
       "node 2:280/1.0 is defined twice (first on line 2)"},
      {"unknown section", "[sytem]\nsysopName = \"x\"\n", 1, "unknown section [sytem]"},
      {"key given twice", "[system]\nsysopName = \"a\"\nSYSOPNAME = \"b\"\n", 3, "\"SYSOPNAME\" is given twice"},
      {"unknown flag", "[area]\nareaName = A\nareaFlags = active, secret\n", 3, "unknown flag \"secret\""},
      {"not UTF-8", "[system]\nsysopName = \"\xC3\x28\"\n", 2, "not valid UTF-8"},
      {"61 exports", "[area]\nareaName = A\nexports = " + manyAddresses(61) + "\n", 3, "more than 60 entries"},
      {"area without name", "[area]\nboard = 3\n", 1, "the area has no name"},
      {"node without address", "[node]\ngroups = A\n", 1, "the node has no address"},
      {"no value", "[system]\nsysopName\n", 2, "key = value is expected"},
      {"outside a section", "sysopName = \"x\"\n", 1, "before the first section"},
      {"packer out of range", "[node]\naddress = 2:280/1.0\npacker = 10\n", 3, "packer is a program number 0 to 9 or none"},
      {"bad route pattern", "[packRoute]\nrouted = 2:280/All, 2:x\n", 2, "entry 2: bad route pattern \"2:x\""},
      {"33 pack routes", manyRoutes(33), 65, "more than 32 pack routes"},
      {"open quote", "[system]\nsysopName = \"abc\n", 2, "no closing quote"},
      {"unknown escape", "[system]\nsysopName = \"a\\tb\"\n", 2, "unknown escape"},
      {"group of two letters", "[area]\nareaName = A\ngroup = AB\n", 3, "one character is expected"},
      {"product code", "[system]\nproductCodes = 1A, 1G\n", 2, "entry 2: product codes are hex numbers"},
      {"unused bytes too many", "[system]\nunused883 = 01020304050607\n", 2, "more than 6 bytes of hex"},
      {"AKA number", "[area]\nareaName = A\noriginAka = 17\n", 3, "originAka: 17 is over 16"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.what);
    DemoSystem demo;
    auto before = snapshot(demo.dir, "config/");
    demo.dir.writeFile("orvex.txt", c.text);
    // Both --check and a real import must refuse the same way, with status 1, the line and reason
    // on standard error, "nothing written" and no standard output.
    for (bool checkOnly : {true, false}) {
      TextRun run = importText(demo.configDir(), demo.textPath(), checkOnly);
      EXPECT_EQ(run.status, 1);
      std::string expected = demo.textPath() + ":" + std::to_string(c.line) + ": ";
      EXPECT_NE(run.err.find(expected), std::string::npos) << run.err;
      EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("nothing written"), std::string::npos);
      EXPECT_EQ(run.out, "");
    }
    // After both runs the files are unchanged, and no ORVEX.CF.LCK is left behind by the refused
    // import.
    EXPECT_EQ(snapshot(demo.dir, "config/"), before);
    EXPECT_FALSE(demo.dir.exists("config/ORVEX.CF.LCK"));
  }
}

TEST(ConfigText, EveryProblemOfATextIsReported) {
  DemoSystem demo;
  // The text uses CRLF line endings, and line numbers still count one per line.
  demo.dir.writeFile("orvex.txt", "[system]\r\ncolour = blue\r\n[area]\r\nareaName = A\r\nboard = 300\r\n[node]\r\naddress = 1\r\n");
  TextRun run = importText(demo.configDir(), demo.textPath());
  EXPECT_EQ(run.status, 1);
  std::string name = demo.textPath();
  // Every problem is listed in line order, followed by one summary line with the count. The import
  // does not stop at the first error.
  EXPECT_EQ(run.err, name + ":2: unknown key \"colour\" in [system]\n" + name + ":5: board: board 300 is over 200\n" +
                         name + ":7: address: bad address \"1\" (zone:net/node.point is expected)\n" + "orvconf: " +
                         name + ": 3 problems, nothing written\n");
}

TEST(ConfigText, CheckOnlyReadsAndWritesNothing) {
  DemoSystem demo;
  ASSERT_EQ(exportText(demo.configDir(), demo.textPath()).status, 0);
  auto before = snapshot(demo.dir, "config/");
  TextRun run = importText(demo.configDir(), demo.textPath(), true);
  EXPECT_EQ(run.status, 0);
  // --check prints the same area and node counts as an import, but with "no problems", and leaves
  // the files as they were.
  EXPECT_EQ(run.out, demo.textPath() + ": no problems (7 areas, 4 nodes)\n");
  EXPECT_EQ(snapshot(demo.dir, "config/"), before);
}

TEST(ConfigText, StandardInputAndOutput) {
  DemoSystem demo;
  TextRun exported = exportText(demo.configDir(), "-");
  ASSERT_EQ(exported.status, 0);
  TempDir other;
  // The demo's export is fed back as standard input into an empty directory, so the import writes
  // a new system from nothing.
  TextRun imported = importText(other.path() + "/", "-", false, exported.out);
  EXPECT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "(standard input): imported (7 areas, 4 nodes)\n");
  // The same but for the counters, which a new system starts afresh.
  EXPECT_EQ(withoutComments(exportText(other.path() + "/", "-").out), withoutComments(exported.out));
}

// The counters that orvtools, orvout and the mail processor keep are taken from the files as
// they are when the import writes, not from the text.
TEST(ConfigText, ImportKeepsTheCountersOfTheFilesAsTheyAreThen) {
  DemoSystem demo;
  // Renaming NET.TECH makes that area new to the import, while FIDO.NEWS keeps its name.
  demo.writeEditedExport({{"\"Joe Sysop\"", "\"Ann Sysop\""}, {"\"NET.TECH\"", "\"NET.TALK\""}});

  // Meanwhile the other programs count on.
  ConfigRecord config;
  SystemBuilder files(demo.dir.file("config"), config);
  config = files.readConfig();
  config.msgidCounter = 999;
  config.packResetCounter = 5;
  config.statsResetTime = 123456;
  // The configuration is replaced and the area index rewritten after the export, so the counters
  // in the files differ from those in the text.
  ASSERT_EQ(replaceFileAtomically(demo.configDir() + "ORVEX.CF", encodeConfigRecord(config)), ReplaceResult::Ok);
  std::vector<AreaIndexEntry> index = files.readIndexEntries();
  index[1].statMessages = 77;  // FIDO.NEWS
  index[1].statDupes = 7;
  demo.dir.writeFile("config/ORVEX.AX", encodeIndexEntries(index));

  ASSERT_EQ(importText(demo.configDir(), demo.textPath()).status, 0);
  ConfigRecord after = files.readConfig();
  EXPECT_EQ(fieldText(after.sysopName), "Ann Sysop");
  EXPECT_EQ(after.msgidCounter, 999);
  EXPECT_EQ(after.packResetCounter, 5);
  EXPECT_EQ(after.statsResetTime, 123456u);
  std::vector<AreaIndexEntry> entries = files.readIndexEntries();
  std::vector<AreaRecord> records = files.readAreaRecords();
  ASSERT_EQ(entries.size(), 7u);
  EXPECT_EQ(fieldText(entries[1].areaName), "FIDO.NEWS");
  EXPECT_EQ(entries[1].statMessages, 77);
  EXPECT_EQ(entries[1].statDupes, 7);
  // The area record gets the counter from the index entry the import found, not a value from the
  // text.
  EXPECT_EQ(records[1].statMessages, 77);
  // The renamed area is treated as new, so its counters in both the index and the record start at
  // zero.
  EXPECT_EQ(fieldText(entries[2].areaName), "NET.TALK");  // a new area: no counters
  EXPECT_EQ(entries[2].statMessages, 0);
  EXPECT_EQ(records[2].statMessages, 0);
}

// The new files are all written and synced before the first one is put in place: a failure
// on the way (here the sync of the new ORVEX.ND) leaves every file as it was, and no leftovers.
TEST(ConfigText, AFailedWriteChangesNoFile) {
  DemoSystem demo;
  demo.writeEditedExport({{"\"Joe Sysop\"", "\"Ann Sysop\""},
                          {"\"Talk of the town\"", "\"Talk of the city\""},
                          {"\"SECRET\"", "\"SECRET2\""}});
  auto before = snapshot(demo.dir, "config/");
  auto namesBefore = findFileNames(demo.dir.file("config/*"));

  // The fault lets the first two syncs succeed and makes the third fail. It is cleared with 0
  // right after, so later tests run without it.
  injectFault(InjectedFault::syncFails, 1, 2);  // ORVEX.AR and ORVEX.AX are synced, ORVEX.ND is not
  TextRun run = importText(demo.configDir(), demo.textPath());
  injectFault(InjectedFault::syncFails, 0);
  // A write failure gives status 10, unlike the status 1 of a refused text, and the message names
  // the file whose sync failed.
  EXPECT_EQ(run.status, 10);
  EXPECT_NE(run.err.find("ORVEX.ND"), std::string::npos) << run.err;
  EXPECT_EQ(snapshot(demo.dir, "config/"), before);
  // Counting the names in the directory shows that the temporary files written before the failure
  // were removed.
  EXPECT_EQ(findFileNames(demo.dir.file("config/*")).size(), namesBefore.size());  // no temporary file left
}

TEST(ConfigText, ImportedFilesKeepTheirModes) {
  DemoSystem demo;
  ASSERT_EQ(exportText(demo.configDir(), demo.textPath()).status, 0);
  // Every configuration file gets mode 0640 before the import, a mode different from the one they
  // start with.
  for (const char* name : configFiles) ASSERT_EQ(::chmod(demo.dir.file(std::string("config/") + name).c_str(), 0640), 0);
  ASSERT_EQ(importText(demo.configDir(), demo.textPath()).status, 0);
  for (const char* name : configFiles) {
    struct stat info {};
    ASSERT_EQ(::stat(demo.dir.file(std::string("config/") + name).c_str(), &info), 0);
    // The mask 07777 keeps the permission bits and the setuid, setgid and sticky bits, and drops
    // the file type bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u) << name;
  }
}

TEST(ConfigText, AnEmptyTextLeavesNoAreasAndNoNodes) {
  DemoSystem demo;
  // A text with only a [system] section means no areas and no nodes.
  demo.dir.writeFile("orvex.txt", "[system]\nsysopName = Joe\n");
  ASSERT_EQ(importText(demo.configDir(), demo.textPath()).status, 0);
  // With no areas and no nodes the import removes ORVEX.AR and ORVEX.ND instead of leaving empty
  // files.
  EXPECT_FALSE(demo.dir.exists("config/ORVEX.AR"));
  EXPECT_FALSE(demo.dir.exists("config/ORVEX.ND"));
  std::string text = exportText(demo.configDir(), "-").out;
  EXPECT_EQ(text.find("[area]"), std::string::npos);
  EXPECT_EQ(text.find("[node]"), std::string::npos);
}

TEST(ConfigText, MissingFilesAreReported) {
  TempDir dir;
  TextRun run = importText(dir.path() + "/", dir.file("nowhere.txt"));
  // A text file that cannot be opened gives status 10. The error names the path together with the
  // system's error text.
  EXPECT_EQ(run.status, 10);
  EXPECT_NE(run.err.find("nowhere.txt: No such file or directory"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace orv::editor

// IMPORT: which net mail files become messages of the net mail boards, and exactly what the
// base holds afterwards, compared with a base the fixture writer lays out.
#include <gtest/gtest.h>

#include <set>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/bytes.h"
#include "foundation/startup.h"
#include "platform/break_signal.h"
#include "platform/console.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/peer_process.h"
#include "support/sample_system.h"
#include "support/system_builder.h"
#include "tools/command.h"
#include "tools/incoming_netmail.h"

namespace orv {
namespace {

// Order matters: baseBytes joins the files in this order, and expectBaseWith compares each one.
const char* const baseFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};

// Three own addresses, 2:280/100, its point .5 and 1:1/1, get net mail boards 10, 12 and 20 by
// position. The base starts with two messages.
class ImportTest : public ::testing::Test {
 protected:
  ImportTest() {
    SystemBuilder(system).addresses({"2:280/100", "2:280/100.5", "1:1/1"}).write();
    // Set after the builder wrote ORVEX.CF, hence the second writeConfig.
    system.config.netmailBoards[0] = 10;
    system.config.netmailBoards[1] = 12;
    system.config.netmailBoards[2] = 20;
    system.writeConfig();
    writeHudsonBase(system.baseDir(), existing);
  }

  // Equal results before and after a run mean no base file changed.
  std::string baseBytes() const {
    std::string all;
    for (const char* name : baseFiles) all += system.dir.readFile(std::string("msgbase/") + name);
    return all;
  }
  std::vector<std::string> netmailNames() const {
    std::vector<std::string> names;
    for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) names.push_back(entry.name);
    return names;
  }
  // The base as it was plus these headers and texts, laid out by the fixture writer.
  void expectBaseWith(const std::vector<MessageHeader>& added, const std::vector<std::string>& texts) {
    // The expected base holds the existing messages followed by the added ones, laid out by the
    // same fixture writer in a scratch directory, then compared file by file.
    std::vector<MessageHeader> headers = buildHeaders(existing);
    std::vector<std::string> allTexts;
    for (const BaseMessage& m : existing) allTexts.push_back(m.text);
    headers.insert(headers.end(), added.begin(), added.end());
    allTexts.insert(allTexts.end(), texts.begin(), texts.end());
    TempDir expected;
    writeHudsonBase(expected.path(), headers, allTexts);
    for (const char* name : baseFiles) {
      EXPECT_EQ(system.dir.readFile(std::string("msgbase/") + name), expected.readFile(name)) << name;
    }
  }

  SampleSystem system;
  // The second message has number 20, so imported messages get 21, 22 and 23 in turn.
  std::vector<BaseMessage> existing = {{.board = 1, .text = "First\r"}, {.board = 5, .text = "Second\r", .msgNum = 20}};
};

// Copies the net, node, cost, names and subject from the .MSG header. Zones are passed in because
// they come from control lines or the own address.
MessageHeader importedHeader(std::uint16_t msgNum, std::uint8_t board, const NetmailMessage& m, std::uint8_t destZone,
                             std::uint8_t origZone) {
  MessageHeader h;
  h.msgNum = msgNum;
  h.board = board;
  h.destNet = m.destNet;
  h.destNode = m.destNode;
  h.origNet = m.origNet;
  h.origNode = m.origNode;
  h.destZone = destZone;
  h.origZone = origZone;
  h.cost = m.cost;
  h.whoTo.setText(m.to);
  h.whoFrom.setText(m.from);
  h.subject.setText(m.subject);
  return h;
}

TEST_F(ImportTest, ImportsInNumberOrderWithZonesBoardsDatesAndAttributes) {
  // TOPT 5 makes it for 2:280/100.5, hence board 12. Its INTL gives destination zone 2 and origin
  // zone 1. The padded To name is trimmed, and CR LF line ends become CR in the base.
  NetmailMessage toPoint{.from = "Anne Point", .to = "  Bert User ", .subject = "Hello point",
                         .dateTime = "05 Dec 91  17:43:36", .origNet = 1, .origNode = 1, .destNode = 100,
                         .attribute = 0x0001 | 0x0002 | 0x1000, .cost = 7,
                         .text = "\x01INTL 2:280/100 1:1/1\r\n\x01TOPT 5\r\nLine one\r\nLine two\r\n"};
  // The INTL to zone 1 picks the third own address, hence board 20. Its date in the "Tue 10 Dec 91
  // 17:43" form still becomes 12-10-91.
  NetmailMessage toOtherZone{.from = "Carl", .to = "Dora", .subject = "Zone one",
                             .dateTime = "Tue 10 Dec 91 17:43", .origNet = 280, .origNode = 1, .destNet = 1,
                             .destNode = 1, .attribute = 0x0010 | 0x2000 | 0x4000,
                             .text = "\x01INTL 1:1/1 2:280/1\r\x01MSGID: 2:280/1.3 12345678\rBody\r"};
  // Without control lines, both zones come out as 2 and the board is 10. The text's final "\n" is
  // not kept: it is stored as "Just text".
  NetmailMessage plain{.from = "Eve", .to = "Fred", .subject = "No kludges", .dateTime = "01 Jan 01  09:05:00",
                       .destNode = 100, .attribute = 0x0080, .text = "Just text\n"};
  // Directory order is number order: 2, 9, 10.
  writeNetmailMessage(system.netmailDir(), 10, plain);
  writeNetmailMessage(system.netmailDir(), 2, toPoint);
  writeNetmailMessage(system.netmailDir(), 9, toOtherZone);

  RunResult run = system.orvtools({"IMPORT"});
  EXPECT_EQ(run.status, 0);
  // The count line follows the progress heading after a blank line.
  EXPECT_EQ(run.out, "\n  Importing net mail messages  \n\n   3 net mail messages imported\n");
  // Every imported file is removed from the directory.
  EXPECT_EQ(netmailNames(), std::vector<std::string>{});

  MessageHeader first = importedHeader(21, 12, toPoint, 2, 1);
  first.whoTo.setText("Bert User");
  // "05 Dec 91  17:43:36" is stored as month-day-year "12-05-91" and "17:43", without seconds.
  first.postDate.setText("12-05-91");
  first.postTime.setText("17:43");
  first.msgAttr = messageAttr::privateMsg;
  first.netAttr = netAttr::crash | netAttr::receiptRequest;
  // Number 22 on board 20, destination zone 1 and origin zone 2, taken from the INTL line.
  MessageHeader second = importedHeader(22, 20, toOtherZone, 1, 2);
  second.postDate.setText("12-10-91");
  second.postTime.setText("17:43");
  second.msgAttr = messageAttr::netmail;
  second.netAttr = netAttr::fileAttached | netAttr::isReceipt | netAttr::auditRequest;
  // Number 23 on board 10, and zone 2 both ways.
  MessageHeader third = importedHeader(23, 10, plain, 2, 2);
  third.postDate.setText("01-01-01");
  third.postTime.setText("09:05");
  third.msgAttr = messageAttr::netmail;
  expectBaseWith({first, second, third}, {"\x01INTL 2:280/100 1:1/1\r\x01TOPT 5\rLine one\rLine two\r",
                                          toOtherZone.text, "Just text"});
  // MSGINFO.BBS stays the same size after the import.
  EXPECT_EQ(system.dir.readFile("msgbase/MSGINFO.BBS").size(), 406u);
  EXPECT_NE(system.dir.readFile("config/orvex.log").find("   3 net mail messages imported\n"), std::string::npos);
}

TEST_F(ImportTest, MailThatIsNotForTheBoardStaysInTheDirectory) {
  struct Case {
    const char* what;
    NetmailMessage message;
    bool imported;
  };
  auto to = [](const char* name) { return NetmailMessage{.to = name, .destNode = 100, .text = "Hello\r"}; };
  auto withAttribute = [](std::uint16_t bits) {
    return NetmailMessage{.destNode = 100, .attribute = bits, .text = "Hello\r"};
  };
  // Mail to the sysop in any case, to the configured sysop name, or to the listed robot names
  // stays in the directory. So do file requests, local messages and mail for another node or
  // point. Text must be more than four bytes: "abc" with its terminator is four and stays, while
  // "abcd" is five and is imported.
  const Case cases[] = {
      {"Sysop", to("Sysop"), false},
      {"sysop in lower case", to("sysop"), false},
      {"the configured sysop", to("JOE SYSOP"), false},
      {"AreaFix", to("areafix"), false},
      {"AreaMgr", to("AreaMgr"), false},
      {"Ambrel", to("AMBREL"), false},
      {"the mail processor", to("Orvex"), false},
      {"a user", to("Anne User"), true},
      {"file request", withAttribute(0x0800), false},
      {"file update request", withAttribute(0x8000), false},
      {"local", withAttribute(0x0100), false},
      {"three bytes of text", {.destNode = 100, .text = "abc", .noTerminator = true}, false},
      {"four bytes of text", {.destNode = 100, .text = "abc"}, false},
      {"five bytes of text", {.destNode = 100, .text = "abcd"}, true},
      {"another node", {.destNode = 101, .text = "Hello\r"}, false},
      {"a point that is not ours", {.destNode = 100, .text = "\x01TOPT 7\rHello\r"}, false},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, because an imported case adds a message to the base.
    writeHudsonBase(system.baseDir(), existing);
    std::string before = baseBytes();
    writeNetmailMessage(system.netmailDir(), 1, c.message);
    // Kept to show that a skipped file is left byte for byte.
    std::string file = system.dir.readFile("netmail/1.MSG");
    RunResult run = system.orvtools({"IMPORT"});
    EXPECT_EQ(run.status, 0) << c.what;
    if (c.imported) {
      EXPECT_FALSE(system.dir.exists("netmail/1.MSG")) << c.what;
      // Two existing messages plus the imported one.
      EXPECT_EQ(readHeaders(system.baseDir()).size(), 3u) << c.what;
    } else {
      EXPECT_EQ(system.dir.readFile("netmail/1.MSG"), file) << c.what;
      EXPECT_EQ(baseBytes(), before) << c.what;
      EXPECT_NE(run.out.find("   0 net mail messages imported\n"), std::string::npos) << c.what;
    }
    // Each case starts with an empty net mail directory.
    removeFile(system.dir.file("netmail/1.MSG"));
  }
}

TEST_F(ImportTest, FilesOfOtherProgramsThatBreakTheRules) {
  // Shorter than a header: left alone.
  system.dir.writeFile("netmail/1.MSG", std::string(150, 'x'));
  // Names and subject that fill their fields without terminators; a kludge at the very end.
  std::string bytes = encodeNetmailMessage({.destNode = 100, .text = "Text\r\x01TOPT"});
  // Fills From (bytes 0–35), To (36–71) and Subject (72–143) with no terminating zero. They come
  // back as 35, 35 and 72 characters, so each name keeps one character less than its field width.
  for (std::size_t i = 0; i < 36; ++i) bytes[i] = 'F';
  for (std::size_t i = 36; i < 72; ++i) bytes[i] = 'T';
  for (std::size_t i = 72; i < 144; ++i) bytes[i] = 'S';
  // A lower-case extension is still found and imported.
  system.dir.writeFile("netmail/2.msg", bytes);
  RunResult run = system.orvtools({"IMPORT"});
  EXPECT_EQ(run.status, 0);
  // The 150-byte file is shorter than a header, so it is the only one left.
  EXPECT_EQ(netmailNames(), std::vector<std::string>{"1.MSG"});
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[2].whoFrom.text(), std::string(35, 'F'));
  EXPECT_EQ(headers[2].whoTo.text(), std::string(35, 'T'));
  EXPECT_EQ(headers[2].subject.text(), std::string(72, 'S'));
  EXPECT_EQ(headers[2].board, 10);
  EXPECT_EQ(readTexts(system.baseDir())[2], "Text\r\x01TOPT");
}

// INTL gives the destination zone and then the origin zone, FMPT gives the origin point and TOPT
// the destination point. A later MSGID replaces the origin zone, and its point too when it has
// one. TOPT 70000 keeps the low 16 bits: 70000 − 65536 = 4464.
TEST(IncomingNetmail, ZonesAndPointsFromTheControlLines) {
  struct Case {
    const char* text;
    KludgeAddresses expected;  // destZone, origZone, destPoint, origPoint
  };
  const Case cases[] = {
      {"Plain text\r", {0, 0, 0, 0}},
      {"\x01INTL 1:2/3 4:5/6\r", {1, 4, 0, 0}},
      {"\x01" "FMPT 7\r\x01TOPT 8\r", {0, 0, 8, 7}},
      {"\x01MSGID: 3:280/1.9 abcdef01\r", {0, 3, 0, 9}},
      {"\x01MSGID: 3:280/1@fidonet abcdef01\r\x01" "FMPT 4\r", {0, 3, 0, 4}},  // no point: FMPT stays
      {"\x01INTL 1:2/3 4:5/6\r\x01MSGID: 5:1/1 1\r", {1, 5, 0, 0}},           // MSGID comes last
      {"\x01INTL 1:2/3\r\x01MSGID: x\r", {1, 0, 0, 0}},                       // both stop early
      {"\x01TOPT\r5\r", {0, 0, 0, 0}},                                       // the next line is not read
      {"\x01TOPT 70000\r", {0, 0, 70000 & 0xFFFF, 0}},
      {"\x01" "FMPT", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    KludgeAddresses got = readKludgeAddresses(c.text);
    EXPECT_EQ(got.destZone, c.expected.destZone) << c.text;
    EXPECT_EQ(got.origZone, c.expected.origZone) << c.text;
    EXPECT_EQ(got.destPoint, c.expected.destPoint) << c.text;
    EXPECT_EQ(got.origPoint, c.expected.origPoint) << c.text;
  }
}

// A message for our point uses the point's board when it has one, and otherwise the board of the
// node address. Zone 1 mail goes to board 20 whatever the point board is, and plain mail to the
// node goes to board 10.
TEST_F(ImportTest, BoardByExactAddressThenByTheChosenOwnAddress) {
  struct Case {
    const char* what;
    const char* text;
    std::uint16_t destNet, destNode;
    std::uint8_t pointBoard;
    std::uint8_t board;
  };
  const Case cases[] = {
      {"exact point address", "\x01TOPT 5\r", 280, 100, 12, 12},
      {"point address without a board", "\x01TOPT 5\r", 280, 100, 0, 10},
      {"other zone", "\x01INTL 1:1/1 2:280/1\r", 1, 1, 12, 20},
      {"node address", "Hi\r", 280, 100, 12, 10},
  };
  for (const Case& c : cases) {
    // Each case sets the board of 2:280/100.5 before the run.
    system.config.netmailBoards[1] = c.pointBoard;
    system.writeConfig();
    writeHudsonBase(system.baseDir(), existing);
    writeNetmailMessage(system.netmailDir(), 1,
                        {.destNet = c.destNet, .destNode = c.destNode, .text = std::string(c.text) + "Body\r"});
    EXPECT_EQ(system.orvtools({"IMPORT"}).status, 0) << c.what;
    std::vector<MessageHeader> headers = readHeaders(system.baseDir());
    ASSERT_EQ(headers.size(), 3u) << c.what;
    EXPECT_EQ(headers[2].board, c.board) << c.what;
  }
}

// With every board at 0, the message for 2:280/100.5 stays in place, and the console output names
// the address.
TEST_F(ImportTest, WithoutANetMailBoardTheMessageStays) {
  system.config.netmailBoards.fill(0);
  system.writeConfig();
  writeNetmailMessage(system.netmailDir(), 4, {.destNode = 100, .text = "\x01TOPT 5\rHello\r"});
  std::string before = baseBytes();
  RunResult run = system.orvtools({"IMPORT"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "\n  Importing net mail messages     4.MSG left in place: no net mail board for 2:280/100.5\n"
            "\n\n   0 net mail messages imported\n");
  EXPECT_TRUE(system.dir.exists("netmail/4.MSG"));
  EXPECT_EQ(baseBytes(), before);
}

// The first run shows that a switch ends IMPORT with 243 before any message is touched.
TEST_F(ImportTest, TakesNoParametersAndStopsOnBreak) {
  writeNetmailMessage(system.netmailDir(), 1, {.destNode = 100, .text = "Hello\r"});
  RunResult run = system.orvtools({"IMPORT", "/X"});
  EXPECT_EQ(run.status, 243);
  EXPECT_EQ(run.out, "\n\nThe IMPORT command takes no parameters\n\n");
  EXPECT_TRUE(system.dir.exists("netmail/1.MSG"));

  // runImport is called inside the test process, so the environment and ORVEX.CF must be loaded
  // first.
  prepareEnvironment();
  loadConfig();
  // Set before the call, so the run aborts before the first message and returns 0 with both base
  // and message unchanged.
  setBreakFlag(true);
  std::string before = baseBytes();
  ConsoleCapture capture;
  EXPECT_EQ(runImport(CommandContext{"IMPORT", {}, true}), 0);
  EXPECT_EQ(capture.out(), "  Importing net mail messages     Aborted by user!\n");
  EXPECT_TRUE(system.dir.exists("netmail/1.MSG"));
  EXPECT_EQ(baseBytes(), before);
}

// Two IMPORTs started together, as real processes: each message is claimed by one of them, so
// every one is in the base exactly once and the directory is empty afterwards.
TEST_F(ImportTest, TwoImportsAtOnceImportEveryMessageOnce) {
  // Enough messages for the two processes to overlap while working through the directory.
  constexpr unsigned messages = 300;
  for (unsigned i = 1; i <= messages; ++i)
    writeNetmailMessage(system.netmailDir(), i, {.destNode = 100, .text = "Message " + std::to_string(i) + "\r"});
  // The built program, so the two runs are real separate processes.
  const std::string program = std::string(ORV_BUILD_DIR) + "/orvtools";
  const std::string root = system.dir.path();
  {
    // Both are started before either is waited for. The block ends their PeerProcess objects
    // before the checks.
    PeerProcess first({program, "IMPORT"}, root, root + "/first.txt");
    PeerProcess second({program, "IMPORT"}, root, root + "/second.txt");
    EXPECT_EQ(first.wait(120), 0) << system.dir.readFile("first.txt");
    EXPECT_EQ(second.wait(120), 0) << system.dir.readFile("second.txt");
  }
  EXPECT_EQ(netmailNames(), std::vector<std::string>{});
  std::vector<std::string> inBase = readTexts(system.baseDir());
  // Counts every message not found exactly once, but reports only the first five.
  std::size_t wrong = 0;
  for (unsigned i = 1; i <= messages; ++i) {
    auto times = std::count(inBase.begin(), inBase.end(), "Message " + std::to_string(i) + "\r");
    if (times != 1 && ++wrong <= 5) ADD_FAILURE() << "Message " << i << " imported " << times << " times";
  }
  EXPECT_EQ(wrong, 0u);
  // 2 existing messages plus 300 imported, so no extra copies either.
  EXPECT_EQ(inBase.size(), existing.size() + messages);
}

// Killed at every change it makes to a file, IMPORT never loses a message: each one is either
// still in the directory or whole in the base, and a second run completes the import. Run
// straight after the killed one (no INDEX between), the next IMPORT first puts right the
// append it cut off, so every number is given once and the index files match the headers.
TEST_F(ImportTest, AKilledImportLosesNoMessage) {
  const std::vector<std::string> texts = {"One\r", "Two\r", "Three\r"};
  // true puts an INDEX between the killed run and the next IMPORT; false runs IMPORT straight
  // after.
  for (bool indexFirst : {true, false}) {
    // Each pass kills the child after one more file change. The loop ends with the first run that
    // completes unkilled, capped below 200 passes.
    for (long point = 1;; ++point) {
      SCOPED_TRACE((indexFirst ? "INDEX, then IMPORT, after change " : "IMPORT after change ") + std::to_string(point));
      writeHudsonBase(system.baseDir(), existing);
      for (std::size_t i = 0; i < texts.size(); ++i) {
        writeNetmailMessage(system.netmailDir(), static_cast<unsigned>(i + 1), {.destNode = 100, .text = texts[i]});
      }
      // Only the forked child is killed; it exits with the orvtools status when it is not.
      pid_t child = fork();
      if (child == 0) {
        killAfterFileChanges(point);
        _exit(system.orvtools({"IMPORT"}).status);
      }
      int status = 0;
      waitpid(child, &status, 0);
      // A signal ending means the run was cut off at this change.
      bool killed = WIFSIGNALED(status);
      std::vector<std::string> inBase = readTexts(system.baseDir());
      for (std::size_t i = 0; i < texts.size(); ++i) {
        bool stillThere = system.dir.exists("netmail/" + std::to_string(i + 1) + ".MSG");
        bool imported = std::count(inBase.begin(), inBase.end(), texts[i]) == 1;
        EXPECT_TRUE(stillThere || imported) << "message " << i + 1 << " lost";
      }
      if (indexFirst) {
        ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
      }
      ASSERT_EQ(system.orvtools({"IMPORT"}).status, 0);
      EXPECT_EQ(netmailNames(), std::vector<std::string>{});
      inBase = readTexts(system.baseDir());
      // At this point each text only has to be in the base at least once.
      for (const std::string& text : texts) EXPECT_GE(std::count(inBase.begin(), inBase.end(), text), 1);
      // A repeated message number fails the insert.
      std::set<std::uint16_t> numbers;
      for (const MessageHeader& header : readHeaders(system.baseDir())) {
        EXPECT_TRUE(numbers.insert(header.msgNum).second) << "number " << header.msgNum << " given twice";
      }
      // INDEX rebuilds the index files from the headers. Unchanged bytes show that IMPORT left
      // them matching.
      std::string indexBefore = system.dir.readFile("msgbase/MSGIDX.BBS") + system.dir.readFile("msgbase/MSGTOIDX.BBS") +
                                system.dir.readFile("msgbase/MSGINFO.BBS");
      ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
      EXPECT_TRUE(indexBefore == system.dir.readFile("msgbase/MSGIDX.BBS") + system.dir.readFile("msgbase/MSGTOIDX.BBS") +
                                     system.dir.readFile("msgbase/MSGINFO.BBS"))
          << "the index files did not match the headers";
      // Clears the directory so the next pass writes its three messages into an empty one.
      for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) removeFile(entry.path);
      // Unkilled means the run finished before reaching this change number, so there are no later
      // change points to try.
      if (!killed) break;
      ASSERT_LT(point, 200);
    }
  }
}

// Index files with records behind the last header (an append cut off before its header) are
// cut back by INDEX.
TEST_F(ImportTest, IndexCutsIndexRecordsBehindTheLastHeader) {
  writeHudsonBase(system.baseDir(), existing);
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  std::string index = system.dir.readFile("msgbase/MSGIDX.BBS"), toIndex = system.dir.readFile("msgbase/MSGTOIDX.BBS");
  // Bytes appended after the records INDEX wrote, in both index files, for the next INDEX to cut
  // back.
  system.dir.writeFile("msgbase/MSGIDX.BBS", index + std::string(3, '\x05'));
  system.dir.writeFile("msgbase/MSGTOIDX.BBS", toIndex + std::string(36, '\x05'));
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  EXPECT_TRUE(system.dir.readFile("msgbase/MSGIDX.BBS") == index);
  EXPECT_TRUE(system.dir.readFile("msgbase/MSGTOIDX.BBS") == toIndex);
}

}  // namespace
}  // namespace orv

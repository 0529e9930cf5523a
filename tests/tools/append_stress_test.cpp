// Four programs append to one base at the same moment: IMPORT, a series of POST runs and two
// programs that append the way other Hudson software does, with a classic POSIX lock on the same
// byte. Every message must arrive once, with its own number and its own text, and the index
// files must be what INDEX rebuilds from the headers.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <set>

#include "platform/files.h"
#include "support/foreign_appender.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

constexpr int perProgram = 250;

// Runs `work` in a child that waits until the gate (a pipe) is closed; returns the child's id.
template <class Work>
pid_t startBehindGate(const int gate[2], Work work) {
  pid_t child = fork();
  if (child == 0) {
    close(gate[1]);
    char byte;
    if (read(gate[0], &byte, 1) < 0) _exit(99);
    _exit(work());
  }
  return child;
}

TEST(AppendStress, FourProgramsAppendingAtOnceLoseNothing) {
  SampleSystem system;
  SystemBuilder(system).area({.name = "FOO", .board = 7}).write();
  system.config.netmailBoards[0] = 10;
  system.writeConfig();
  // One message already there, so that the lowest number stays 1.
  writeHudsonBase(system.baseDir(), {{.board = 1, .subject = "Old", .text = "Old\r"}});
  for (int i = 1; i <= perProgram; ++i) {
    std::string label = "Import " + std::to_string(i);
    writeNetmailMessage(system.netmailDir(), static_cast<unsigned>(i),
                        {.to = "Anne User", .subject = label, .destNode = 100, .text = label + "\r"});
    system.dir.writeFile("posts/" + std::to_string(i) + ".txt", "Post " + std::to_string(i) + "\r");
  }

  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  std::vector<pid_t> children;
  children.push_back(startBehindGate(gate, [&] { return system.orvtools({"IMPORT"}).status; }));
  children.push_back(startBehindGate(gate, [&] {
    for (int i = 1; i <= perProgram; ++i) {
      std::string n = std::to_string(i);
      int status = system.orvtools({"POST", "/F" + system.dir.file("posts/" + n + ".txt"), "/AFOO", "/SPOST_" + n}).status;
      if (status != 0) return status;
    }
    return 0;
  }));
  children.push_back(startBehindGate(gate, [&] { return appendLikeOtherSoftware(system.baseDir(), "Alpha", 3, perProgram); }));
  children.push_back(startBehindGate(gate, [&] { return appendLikeOtherSoftware(system.baseDir(), "Beta", 4, perProgram); }));
  close(gate[0]);
  close(gate[1]);  // opens the gate for all four at once
  for (pid_t child : children) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  const int total = 4 * perProgram + 1;
  std::vector<MessageHeader> headers = readHeaders(system.baseDir());
  std::vector<std::string> texts = readTexts(system.baseDir());
  ASSERT_EQ(headers.size(), static_cast<std::size_t>(total));
  std::set<std::uint16_t> numbers;
  std::map<std::string, int> subjects;
  std::uint32_t blocks = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const MessageHeader& h = headers[i];
    numbers.insert(h.msgNum);
    std::string subject = h.subject.text();
    ++subjects[subject];
    blocks += h.numBlocks;
    // Every text is the one its header points at.
    if (subject.rfind("POST ", 0) == 0) {
      std::string expected = "Post " + subject.substr(5) + "\r\r\r";
      EXPECT_EQ(texts[i].rfind("\x01MSGID:", 0), 0u) << subject;
      EXPECT_TRUE(texts[i].size() >= expected.size() && texts[i].ends_with(expected)) << subject << ": " << texts[i];
    } else {
      EXPECT_EQ(texts[i], subject + "\r") << "record " << i;
    }
  }
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(total));
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), total);
  for (const char* tag : {"Import ", "POST ", "Alpha ", "Beta "}) {
    for (int i = 1; i <= perProgram; ++i) EXPECT_EQ(subjects[tag + std::to_string(i)], 1) << tag << i;
  }
  // No text block is shared or lost.
  EXPECT_EQ(readTextFile(system.baseDir()).size(), blocks + 0u);

  MessageBaseInfo info = readBaseInfo(system.baseDir());
  EXPECT_EQ(info.highMsg, total);
  EXPECT_EQ(info.totalActive, total);
  for (std::uint8_t board : {3, 4, 7, 10}) EXPECT_EQ(info.activeMsgs[board - 1u], perProgram) << int{board};

  // ECHOMAIL.BBS lists exactly the posted headers.
  std::vector<std::uint16_t> echomail = readNewMailList(system.baseDir(), "ECHOMAIL.BBS");
  ASSERT_EQ(echomail.size(), static_cast<std::size_t>(perProgram));
  std::set<std::uint16_t> listed(echomail.begin(), echomail.end());
  EXPECT_EQ(listed.size(), echomail.size());
  for (std::uint16_t record : echomail) {
    ASSERT_LT(record, headers.size());
    EXPECT_EQ(headers[record].subject.text().rfind("POST ", 0), 0u) << record;
  }
  EXPECT_TRUE(findFiles(system.netmailDir() + "/*").empty());

  // The index files are what INDEX makes of the headers.
  std::map<std::string, std::string> before;
  for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) {
    before[name] = system.dir.readFile(std::string("msgbase/") + name);
  }
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  for (const auto& [name, bytes] : before) EXPECT_EQ(system.dir.readFile("msgbase/" + name), bytes) << name;
}

}  // namespace
}  // namespace orv

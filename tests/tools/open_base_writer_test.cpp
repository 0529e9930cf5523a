// Board programs open the base files once and keep them open for hours, taking the lock (byte
// 406 or 407 of MSGINFO.BBS) only around their writes. A separate process opens the five files
// before a command runs, waits until it has ended, then locks, re-reads MSGINFO.BBS through its
// descriptor and appends one message through the descriptors it opened: the message must be in
// the base, numbered above every other, every base file must still be the file it was, and
// INDEX must find the index files matching the headers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/foreign_appender.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

const std::vector<std::string> baseFiles = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
const std::vector<std::string> indexFiles = {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};

struct Identity {
  dev_t device;
  ino_t inode;
  bool operator==(const Identity&) const = default;
};

std::map<std::string, Identity> identities(const SampleSystem& system) {
  std::map<std::string, Identity> ids;
  for (const std::string& name : baseFiles) {
    struct stat info {};
    EXPECT_EQ(stat(system.dir.file("msgbase/" + name).c_str(), &info), 0) << name;
    ids[name] = {info.st_dev, info.st_ino};
  }
  return ids;
}

class OpenBaseWriter : public ::testing::Test {
 protected:
  OpenBaseWriter() { SystemBuilder(system).area({.name = "FOO", .board = 1}).area({.name = "BAR", .board = 3}).write(); }

  // Messages out of date order, some deleted, replies to chain, users' pointers to carry.
  void writeBase() const {
    std::vector<BaseMessage> messages;
    const char* dates[] = {"06-05-97", "06-01-97", "06-09-97", "06-02-97", "06-08-97", "06-03-97", "06-07-97", "06-04-97"};
    for (int i = 0; i < 8; ++i) {
      messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 3),
                          .subject = std::string(i < 3 ? "" : "Re: ") + "Topic " + std::to_string(i % 2),
                          .date = dates[i],
                          .msgAttr = static_cast<std::uint8_t>(i == 2 || i == 5 ? messageAttr::deleted : 0),
                          .text = std::string(300 + 100 * static_cast<std::size_t>(i), static_cast<char>('a' + i))});
    }
    writeHudsonBase(system.baseDir(), messages);
    writeUsers(system.baseDir(), {makeUser("Anne", 4)});
    LastReadRecord lastRead;
    lastRead.lastRead[0] = 4;
    writeLastRead(system.baseDir(), {lastRead});
  }

  void appendAfter(const std::vector<std::string>& command, long lockByte, bool overwrite) {
    writeBase();
    auto before = identities(system);
    int ready[2], go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    const std::string subject = "Appended after " + command[0];
    pid_t writer = fork();
    if (writer == 0) {
      ForeignBaseWriter base(system.baseDir(), lockByte);
      char byte = 'x';
      if (!base.isOpen() || write(ready[1], &byte, 1) != 1 || read(go[0], &byte, 1) != 1) _exit(1);
      _exit(base.append("Other Program", subject, 2) ? 0 : 1);
    }
    close(ready[1]);
    close(go[0]);
    char byte;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    if (overwrite) pinFreeSpace(100);
    RunResult run = system.orvtools(command);
    pinFreeSpace(std::nullopt);
    EXPECT_EQ(run.status, 0) << run.out;
    std::size_t headersAfterCommand = readHeaders(system.baseDir()).size();
    ASSERT_EQ(write(go[1], "x", 1), 1);
    close(go[1]);
    close(ready[0]);
    int status = 0;
    waitpid(writer, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::vector<MessageHeader> headers = readHeaders(system.baseDir());
    ASSERT_EQ(headers.size(), headersAfterCommand + 1);
    EXPECT_EQ(headers.back().subject.text(), subject);
    EXPECT_EQ(readTexts(system.baseDir()).back(), subject + "\r");
    for (std::size_t i = 0; i + 1 < headers.size(); ++i) EXPECT_LT(headers[i].msgNum, headers.back().msgNum) << i;
    EXPECT_EQ(readBaseInfo(system.baseDir()).highMsg, headers.back().msgNum);
    EXPECT_EQ(identities(system), before) << "a base file was replaced";
    BaseFiles indexed = snapshotBase(system, indexFiles);
    ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
    expectSameFiles(snapshotBase(system, indexFiles), indexed);
  }

  SampleSystem system;
};

TEST_F(OpenBaseWriter, AppendsThroughLongOpenFilesSurviveEveryCommand) {
  const std::vector<std::pair<std::vector<std::string>, bool>> commands = {
      {{"INDEX"}, false},         {{"PACK"}, false},          {{"PACK", "/R"}, false},
      {{"SORT"}, false},          {{"SORT", "/Q"}, false},    {{"KILL", "/B1", "/N1"}, false},
      {{"KILL", "/B1", "/N1"}, true}, {{"MOVE", "/S1", "/D3"}, false}, {{"LINK"}, false},
      {{"RECOVER", "/U"}, false}};
  for (long lockByte : {406, 407}) {
    for (const auto& [command, overwrite] : commands) {
      SCOPED_TRACE(command[0] + (command.size() > 1 ? " " + command[1] : "") + (overwrite ? " (overwrite)" : "") +
                   ", lock byte " + std::to_string(lockByte));
      appendAfter(command, lockByte, overwrite);
    }
  }
}

}  // namespace
}  // namespace orv

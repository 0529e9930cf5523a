// Board programs open the base files once and keep them open for hours, taking the lock (byte
// 406 or 407 of MSGINFO.BBS) only around their writes. A separate process opens the five files
// before a command runs, waits until it has ended, then locks, re-reads MSGINFO.BBS through its
// descriptor and appends one message through the descriptors it opened: the message must be in
// the base, numbered above every other, every base file must still be the file it was, and
// INDEX must find the index files matching the headers.
#include <gtest/gtest.h>
#include <fcntl.h>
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

namespace orv {
namespace {

// A base large enough for another process to act while PACK works on it: 12,000 messages of
// board 1, every third one deleted.
std::vector<BaseMessage> slowToPack() {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < 12000; ++i) {
    messages.push_back({.board = 1, .msgAttr = static_cast<std::uint8_t>(i % 3 == 0 ? messageAttr::deleted : 0),
                        .text = std::string(300, 'x')});
  }
  return messages;
}

// The board software writes LASTREAD.BBS and USERS.BBS without the base lock, through files it
// keeps open. What it writes while PACK runs, and after, stays: a pointer it set is carried to
// the new numbers, the other bytes of a user record are its own.
TEST(UsersFilesWhilePacking, WritesOfTheBoardSoftwareSurvive) {
  SampleSystem system;
  writeHudsonBase(system.baseDir(), slowToPack());
  writeUsers(system.baseDir(), {makeUser("Anne", 2), makeUser("Bert", 3)});
  writeLastRead(system.baseDir(), {LastReadRecord{}, LastReadRecord{}});
  // Old number n (from 1) is live unless (n - 1) % 3 == 0, and gets the count of live ones up to it.
  auto renumbered = [](unsigned old) { return static_cast<std::uint16_t>(old - (old + 2) / 3); };

  int done[2];
  ASSERT_EQ(pipe(done), 0);
  pid_t board = fork();
  if (board == 0) {
    int lastRead = open(system.dir.file("msgbase/LASTREAD.BBS").c_str(), O_RDWR);
    int users = open(system.dir.file("msgbase/USERS.BBS").c_str(), O_RDWR);
    while (access(system.dir.file("msgbase/MSGHDR.$$$").c_str(), F_OK) != 0) usleep(20);
    std::uint8_t pointer[2] = {11999 & 0xFF, 11999 >> 8};  // board 2 of the second user, an old number
    std::uint8_t name[4] = {'C', 'a', 'r', 'l'};          // the first user renamed
    bool ok = pwrite(lastRead, pointer, 2, 400 + 2) == 2 && pwrite(users, name, 4, 0) == 4;
    char byte;
    if (read(done[0], &byte, 1) != 1) ok = false;
    // After PACK, through the same descriptors.
    std::uint8_t later[2] = {5, 0};
    ok = ok && pwrite(lastRead, later, 2, 4) == 2;
    _exit(ok ? 0 : 1);
  }
  EXPECT_EQ(system.orvtools({"PACK"}).status, 0);
  ASSERT_EQ(write(done[1], "x", 1), 1);
  int status = 0;
  waitpid(board, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  std::vector<LastReadRecord> lastRead = readLastRead(system.baseDir());
  ASSERT_EQ(lastRead.size(), 2u);
  EXPECT_EQ(lastRead[1].lastRead[1], renumbered(11999));
  EXPECT_EQ(lastRead[0].lastRead[2], 5);
  std::vector<UserRecord> users = readUsers(system.baseDir());
  ASSERT_EQ(users.size(), 2u);
  EXPECT_EQ(std::string(users[0].leading.begin(), users[0].leading.begin() + 4), "Carl");
  EXPECT_EQ(users[0].highMsgRead, renumbered(2));
  EXPECT_EQ(users[1].highMsgRead, renumbered(3));
}

}  // namespace
}  // namespace orv

namespace orv {
namespace {

// A program that writes MSGHDR.BBS without the lock while PACK runs (an editor marking a
// message read) stops PACK before it writes anything: the base is as it was, with that change.
TEST(HeadersWhilePacking, AChangeByAnotherProgramStopsPackUntouched) {
  SampleSystem system;
  writeHudsonBase(system.baseDir(), slowToPack());
  std::string headers = system.dir.readFile("msgbase/MSGHDR.BBS");
  headers[6] = 9;  // timesRead of the first header, as the editor writes it
  pid_t editor = fork();
  if (editor == 0) {
    int fd = open(system.dir.file("msgbase/MSGHDR.BBS").c_str(), O_RDWR);
    while (access(system.dir.file("msgbase/MSGHDR.$$$").c_str(), F_OK) != 0) usleep(20);
    std::uint8_t timesRead = 9;
    _exit(pwrite(fd, &timesRead, 1, 6) == 1 ? 0 : 1);
  }
  RunResult run = system.orvtools({"PACK"});
  int status = 0;
  waitpid(editor, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(run.status, 249);
  EXPECT_NE(run.out.find("*** ERROR ***    MSGHDR.BBS was changed by another program while PACK ran; the base is as "
                         "it was: run PACK again\n"),
            std::string::npos)
      << run.out;
  EXPECT_TRUE(system.dir.readFile("msgbase/MSGHDR.BBS") == headers);
  EXPECT_EQ(findFiles(system.baseDir() + "/*").size(), 5u) << "work files left behind";
}

}  // namespace
}  // namespace orv

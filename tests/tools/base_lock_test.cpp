// The base lock between real processes: INDEX and PACK wait for whoever holds it, two PACKs
// never mix their work, and programs appending through the lock while PACK runs lose nothing.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "msgbase/message_base.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// The index and info files of the base. The last test compares them before and after an INDEX run,
// so equal bytes show that the appends left them just as INDEX would rebuild them from the
// headers.
const char* const indexFiles[] = {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};
// All five files of a Hudson base. The result of a PACK is judged by comparing these byte for
// byte.
const char* const baseFiles[] = {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"};

// Runs `work` in a child process; its result is the exit status.
pid_t startProcess(const std::function<int()>& work) {
  // The child gets its own copy of the test's memory, so `work` may use references the lambda
  // captured from the fixture. Anything it changes in memory stays in the child; only files and
  // the exit status reach the parent.
  pid_t child = fork();
  if (child == 0) {
    // The status stays 255 only if `work` never assigns it.
    int status = 255;
    {
      // Console output from `work` is captured, so the child prints nothing into the test's
      // output. The inner block ends the capture before `_exit`.
      ConsoleCapture quiet;
      status = work();
    }
    // `_exit` skips atexit handlers and static destructors, so the child does not run the test
    // framework's teardown or flush buffers inherited from the parent a second time.
    _exit(status);
  }
  // In the parent the child's pid comes back. It must later be reaped with waitForProcess.
  return child;
}

int waitForProcess(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  // A normal exit yields its status from 0 to 255. A death by signal is mapped above 128, so
  // SIGKILL (9) gives 137 and a crashed child never reads as a success.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Builds `count` messages spread round-robin over boards 1 to 3. Every fifth one (i = 0, 5, 10,
// ...) is marked deleted, so PACK has records to drop. Text runs from 200 to 599 characters: i =
// 401 gives board 3, not deleted, and 201 copies of 'l'.
std::vector<BaseMessage> largeBase(int count) {
  std::vector<BaseMessage> messages;
  for (int i = 0; i < count; ++i) {
    messages.push_back({.board = static_cast<std::uint8_t>(1 + i % 3), .subject = "Old " + std::to_string(i),
                        .msgAttr = static_cast<std::uint8_t>(i % 5 == 0 ? messageAttr::deleted : 0),
                        .text = std::string(200 + i % 400, static_cast<char>('a' + i % 26))});
  }
  return messages;
}

class BaseLockProcesses : public ::testing::Test {
 protected:
  // Reads each named file from msgbase/ of the given system, keyed by its bare name, so maps taken
  // at two moments can be compared name by name.
  std::map<std::string, std::string> files(const SampleSystem& of, std::span<const char* const> names) const {
    std::map<std::string, std::string> contents;
    for (const char* name : names) contents[name] = of.dir.readFile(std::string("msgbase/") + name);
    return contents;
  }

  // Whole files compared, naming the one that differs rather than printing megabytes.
  static void expectSameFiles(const std::map<std::string, std::string>& now, const std::map<std::string, std::string>& want) {
    // `now.at` throws when a wanted file was not read, which fails the test instead of passing
    // over the file.
    for (const auto& [name, bytes] : want) EXPECT_TRUE(now.at(name) == bytes) << name << " differs";
  }

  // Expects the base directory to hold exactly the five base files, so no work, swap or other
  // leftover file stays behind. The vector is compared in order, so findFiles' order must match
  // this alphabetical one.
  void expectOnlyBaseFiles() const {
    std::vector<std::string> names;
    for (const DirEntry& entry : findFiles(system.baseDir() + "/*")) names.push_back(entry.name);
    EXPECT_EQ(names, (std::vector<std::string>{"MSGHDR.BBS", "MSGIDX.BBS", "MSGINFO.BBS", "MSGTOIDX.BBS", "MSGTXT.BBS"}));
  }

  // A fresh sample system for each test, holding the configuration and the msgbase directory.
  SampleSystem system;
};

// Hudson programs lock byte 406 or byte 407 of MSGINFO.BBS, with a plain POSIX record lock:
// a holder of either holds back the commands that rewrite the base and those that append.
TEST_F(BaseLockProcesses, AHolderOfEitherLockByteHoldsCommandsBack) {
  // Area FOO gives board 1 an area, so the POST to /B1 has somewhere to go.
  SystemBuilder(system).area({.name = "FOO", .board = 1}).write();
  writeHudsonBase(system.baseDir(), largeBase(20));
  system.dir.writeFile("post.txt", "Posted while another program held the lock\r\n");
  // INDEX and PACK rewrite the base, while POST appends to it. All three must wait for a holder.
  const std::vector<std::vector<std::string>> commands = {
      {"INDEX"}, {"PACK"}, {"POST", "/B1", "/F" + system.dir.file("post.txt")}};
  // Each command runs against each lock byte: six runs in all, each with its own holder process.
  for (off_t byte : {406, 407}) {
    for (const auto& command : commands) {
      SCOPED_TRACE(command[0] + " against byte " + std::to_string(byte));
      // The holder writes one byte into this pipe only once it holds the lock, so the command
      // cannot start before the lock is taken.
      int ready[2];
      ASSERT_EQ(pipe(ready), 0);
      std::string info = system.dir.file("msgbase/MSGINFO.BBS");
      pid_t holder = fork();
      if (holder == 0) {
        // F_SETLK does not wait. If the byte is already locked or the file won't open, the holder
        // exits with 1 and never signals.
        int fd = open(info.c_str(), O_RDWR);
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        region.l_start = byte;
        // A length of 1 locks just the chosen byte, so the commands must honour each byte on its
        // own.
        region.l_len = 1;
        if (fd < 0 || fcntl(fd, F_SETLK, &region) != 0 || write(ready[1], "x", 1) != 1) _exit(1);
        // The lock is held for one second after signalling.
        usleep(1000 * 1000);
        _exit(0);  // the lock goes with the process
      }
      char signal;
      ASSERT_EQ(read(ready[0], &signal, 1), 1);
      close(ready[0]);
      close(ready[1]);
      // Timing starts once the lock is known to be held. The holder lets go about 1 s after
      // signalling, so a command that waited shows at least 0.8 s, leaving 0.2 s slack for the
      // delay between the signal and this clock reading.
      auto started = std::chrono::steady_clock::now();
      RunResult run = system.orvtools(command);
      EXPECT_EQ(run.status, 0) << run.out;
      std::chrono::duration<double> waited = std::chrono::steady_clock::now() - started;
      EXPECT_GE(waited.count(), 0.8);
      // An exit status of 0 shows the holder really took the lock rather than exiting early with
      // 1.
      EXPECT_EQ(waitForProcess(holder), 0);
    }
  }
}

TEST_F(BaseLockProcesses, TwoPacksAtOnceEndWithTheBaseOfOne) {
  // A 3000-message base is first packed alone to get the reference result.
  std::vector<BaseMessage> messages = largeBase(3000);
  writeHudsonBase(system.baseDir(), messages);
  ASSERT_EQ(system.orvtools({"PACK"}).status, 0);
  auto packedOnce = files(system, baseFiles);

  // The same unpacked base is written again, so the two concurrent PACKs start from the
  // reference's input.
  writeHudsonBase(system.baseDir(), messages);
  // Both children start before either is waited for, so the two PACKs can run at the same time.
  pid_t first = startProcess([&] { return system.orvtools({"PACK"}).status; });
  pid_t second = startProcess([&] { return system.orvtools({"PACK"}).status; });
  int statuses[] = {waitForProcess(first), waitForProcess(second)};
  // Each PACK may end with 0 or 242, but at least one of them must succeed.
  for (int status : statuses) EXPECT_TRUE(status == 0 || status == 242) << status;
  EXPECT_TRUE(statuses[0] == 0 || statuses[1] == 0);
  // Whatever order they ran in, the files must equal the lone PACK's. A second PACK over the
  // packed base must leave it unchanged, and neither may mix its output into the other's.
  expectSameFiles(files(system, baseFiles), packedOnce);
  expectOnlyBaseFiles();
}

TEST_F(BaseLockProcesses, MessagesAppendedWhilePackRunsAreKept) {
  // 20000 messages make a base that the appender grows while PACK works on it.
  writeHudsonBase(system.baseDir(), largeBase(20000));
  int counts[2];
  ASSERT_EQ(pipe(counts), 0);
  pid_t appender = startProcess([&] {
    // Points the child's configured message base path at the sample base before it opens it.
    setFieldText(config().messageBasePath, system.baseDir());
    unsigned appended = 0;
    int status = 0;
    try {
      // Until the parent creates "stop", each pass opens the base anew and appends one message to
      // board 7 with a numbered subject, so every append can be found and counted later.
      while (!system.dir.exists("stop")) {
        MessageBase base = openMessageBase();
        MessageHeader fields;
        fields.board = 7;
        fields.whoTo.setText("All");
        fields.subject.setText("Appended " + std::to_string(appended));
        appendMessage(base, "Posted while the base was packed\r", fields);
        ++appended;
      }
    } catch (const ProgramExit& exit) {
      status = exit.status;  // a writer that waited too long says so and stops
    }
    // The count is sent even after a ProgramExit, so the parent learns how many appends completed
    // before the writer stopped.
    if (write(counts[1], &appended, sizeof appended) != sizeof appended) return 1;
    return status;
  });
  while (readHeaders(system.baseDir()).size() < 20010) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  pid_t pack = startProcess([&] { return system.orvtools({"PACK"}).status; });
  EXPECT_EQ(waitForProcess(pack), 0);
  // Appending stops only after PACK has finished.
  system.dir.writeFile("stop", "");
  unsigned appended = 0;
  ASSERT_EQ(read(counts[0], &appended, sizeof appended), static_cast<ssize_t>(sizeof appended));
  int appenderStatus = waitForProcess(appender);
  EXPECT_TRUE(appenderStatus == 0 || appenderStatus == 242) << appenderStatus;
  // The parent closes both ends; the child had its own copies, which ended with it.
  close(counts[0]);
  close(counts[1]);

  std::map<std::string, int> seen;
  for (const MessageHeader& header : readHeaders(system.baseDir())) {
    // Counts each board 7 subject, so a message that was lost or written twice shows up.
    if (header.board == 7) ++seen[header.subject.text()];
  }
  EXPECT_GT(appended, 10u);
  // With the set size equal to the count and every number 0 to appended-1 seen once, exactly the
  // completed appends survived, none lost and none doubled.
  EXPECT_EQ(seen.size(), appended);
  for (unsigned i = 0; i < appended; ++i) EXPECT_EQ(seen["Appended " + std::to_string(i)], 1) << i;
  auto indexed = files(system, indexFiles);
  // If INDEX leaves the index files as they were, they already agreed with the headers after PACK
  // and the appends.
  ASSERT_EQ(system.orvtools({"INDEX"}).status, 0);
  expectSameFiles(files(system, indexFiles), indexed);
  expectOnlyBaseFiles();
}

}  // namespace
}  // namespace orv

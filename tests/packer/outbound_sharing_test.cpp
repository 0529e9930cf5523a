// orvout beside itself and beside other programs, as real processes: two runs started together
// on one outbound, the run lock's bounded wait and its end with a killed holder, and net mail
// files that another program locks or is still writing. The other programs use literal system
// calls (open, write, fcntl, flock), never this project's helpers.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/netmail_claim.h"
#include "packer/bundle_names.h"
#include "packer/packer_fixture.h"
#include "packer/packet_format.h"
#include "packer/run_lock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/peer_process.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// A child process and two pipes to step it: it reports with report(), waits for go().
class SteppedChild {
 public:
  template <typename Body>
  explicit SteppedChild(Body body) {
    if (pipe(toParent_) != 0 || pipe(toChild_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      body(*this);
      _exit(0);
    }
  }
  ~SteppedChild() {
    killNow();
    for (int fd : {toParent_[0], toParent_[1], toChild_[0], toChild_[1]}) close(fd);
  }
  // In the child.
  void report() { (void)!write(toParent_[1], "x", 1); }
  void awaitGo() {
    char c;
    (void)!read(toChild_[0], &c, 1);
  }
  // In the parent.
  bool awaitReport() {
    char c;
    return read(toParent_[0], &c, 1) == 1;
  }
  void go() { (void)!write(toChild_[1], "x", 1); }
  // Ends the child as kill -9 or a power cut would.
  void killNow() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  void finish() {
    go();
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  int toParent_[2] = {-1, -1}, toChild_[2] = {-1, -1};
  pid_t pid_ = -1;
};

std::size_t packetsHeld(const PackerSystem& system) {
  std::size_t count = 0;
  for (const std::string& name : system.outboundNames())
    if (name.size() > 4 && (name.ends_with(".PKT") || name.ends_with(".OUT"))) ++count;
  return count;
}

// Subjects of every message in the bundles of the outbound, and how often each came.
std::map<std::string, int> bundledSubjects(const PackerSystem& system, const std::string& unzip) {
  std::map<std::string, int> subjects;
  int n = 0;
  for (const std::string& name : system.outboundNames()) {
    if (!hasDayCodeExtension(name)) continue;
    std::string into = system.dir.file("unzipped/" + std::to_string(++n));
    system.dir.makeDirectory("unzipped/" + std::to_string(n));
    PeerProcess extract({unzip, "-q", "-o", system.outboundDir() + "/" + name, "-d", into}, into, into + ".txt");
    EXPECT_EQ(extract.wait(60), 0) << name;
    for (const DirEntry& packet : findFiles(into + "/*")) {
      std::optional<DecodedPacket> decoded = decodePacket(*readWholeFile(packet.path));
      EXPECT_TRUE(decoded && decoded->terminated) << name << " " << packet.name;
      if (!decoded) continue;
      for (const PackedMessage& m : decoded->messages) ++subjects[m.subject];
    }
  }
  return subjects;
}

// Two runs started together on 2,000 messages, a few times over (a cron run for everything, a
// hand run for one node, which is through its share of the scan first and would finish the
// other's packets under it): one waits for the other, every message arrives exactly once in the
// bundles, and no packet is left behind.
TEST(OutboundSharing, TwoRunsStartedTogetherPackEveryMessageOnce) {
  std::string zip = findProgram({"/usr/bin/zip"});
  std::string unzip = findProgram({"/usr/bin/unzip"});
  if (zip.empty() || unzip.empty()) GTEST_SKIP() << "zip or unzip is not installed (make test installs them)";
  const std::string orvout = std::string(ORV_BUILD_DIR) + "/orvout";
  constexpr unsigned messages = 2000;
  for (int round = 0; round < 3; ++round) {
    PackerSystem system;
    system.config.optionsA |= options::binkleyEnvironment;
    setFieldText(system.config.packers[0], "zip -j -m -q");
    SystemBuilder(system).node({.address = "2:280/1"}).node({.address = "2:280/2"}).write();
    for (unsigned i = 1; i <= messages; ++i) {
      NetmailFields fields;
      fields.subject = strprintf("Message %u", i);
      fields.destNode = static_cast<std::uint16_t>(1 + i % 2);
      if (i % 3 == 0) fields.attribute |= attr::killSent;
      system.writeMsg(i, fields);
    }
    const std::string root = system.dir.path();
    {
      PeerProcess first({orvout, "2:280/1", "2:280/2", "VIA", "2:280/1"}, root, root + "/first.txt");
      PeerProcess second({orvout, "2:280/2"}, root, root + "/second.txt");  // a hand run for one node
      EXPECT_EQ(first.wait(120), 0) << system.dir.readFile("first.txt");
      EXPECT_EQ(second.wait(120), 0) << system.dir.readFile("second.txt");
    }
    std::map<std::string, int> subjects = bundledSubjects(system, unzip);
    std::size_t wrong = 0;
    for (unsigned i = 1; i <= messages; ++i) {
      int times = subjects[strprintf("Message %u", i)];
      if (times != 1 && ++wrong <= 5) ADD_FAILURE() << "Message " << i << " packed " << times << " times, round " << round;
    }
    EXPECT_EQ(wrong, 0u) << "round " << round;
    EXPECT_EQ(packetsHeld(system), 0u) << "round " << round;
    EXPECT_EQ(findFiles(system.netmailDir() + "/*.MSG").size(), messages - messages / 3) << "round " << round;
  }
}

// A run waits for the one that holds the outbound, and gives up after its bound with 242; a
// holder that was killed holds nothing.
TEST(OutboundSharing, TheRunLockWaitsGivesUpAndDiesWithItsHolder) {
  PackerSystem system;
  const std::string lockPath = system.outboundDir() + "/orvout.lck";
  SteppedChild holder([&](SteppedChild& self) {
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0) _exit(1);
    self.report();
    self.awaitGo();
    pause();  // until killed
  });
  ASSERT_TRUE(holder.awaitReport());
  {
    ConsoleCapture capture;
    try {
      OutboundRunLock::acquire(system.outboundDir(), 0.3);
      ADD_FAILURE() << "the lock was had while another process held it";
    } catch (const ProgramExit& exit) {
      EXPECT_EQ(exit.status, 242);
    }
    EXPECT_NE(capture.out().find("Another orvout run is using " + system.outboundDir() + ", waiting for it\n"),
              std::string::npos)
        << capture.out();
    EXPECT_NE(capture.out().find("Error locking this file ->\n                    " + lockPath + "\n"),
              std::string::npos)
        << capture.out();
  }
  holder.killNow();
  ConsoleCapture capture;
  EXPECT_NO_THROW(OutboundRunLock::acquire(system.outboundDir(), 0.3));
  EXPECT_EQ(capture.out(), "");
}

// A tosser that writes the header first and the text a moment later: its message is neither
// packed cut short nor deleted under it; once whole, the next run packs it.
TEST(OutboundSharing, AMessageStillBeingWrittenIsLeftUntilItIsWhole) {
  PackerSystem system;
  NetmailFields fields;
  fields.attribute |= attr::killSent;
  fields.text = "The first line\rThe second line\r";
  const std::vector<std::uint8_t> whole = netmailBytes(fields);
  const std::string path = system.msgPath(1);
  SteppedChild writer([&](SteppedChild& self) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) _exit(1);
    std::size_t steps[] = {StoredMessageHeader::size, whole.size() - 1, whole.size()};
    std::size_t done = 0;
    for (std::size_t upTo : steps) {
      if (write(fd, whole.data() + done, upTo - done) != static_cast<ssize_t>(upTo - done)) _exit(1);
      done = upTo;
      self.report();
      self.awaitGo();
    }
    close(fd);
  });
  for (int step = 0; step < 2; ++step) {
    ASSERT_TRUE(writer.awaitReport());
    RunResult run = system.orvout({"2:280/1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("   1.MSG is still being written, left for a later run\n"), std::string::npos) << run.out;
    EXPECT_TRUE(system.outboundNames().empty()) << step;
    EXPECT_TRUE(system.dir.exists("netmail/1.MSG"));
    writer.go();
  }
  ASSERT_TRUE(writer.awaitReport());
  writer.finish();
  ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
  auto names = system.outboundNames();
  ASSERT_EQ(names.size(), 1u);
  auto packet = decodePacket(system.outboundBytes(names[0]));
  ASSERT_EQ(packet->messages.size(), 1u);
  EXPECT_EQ(packet->messages[0].text, fields.text);
  EXPECT_FALSE(system.dir.exists("netmail/1.MSG"));

  // A message without its NUL that nobody touched for a minute is taken as it stands.
  PackerSystem old;
  std::vector<std::uint8_t> unended(whole.begin(), whole.end() - 1);
  old.dir.writeFile("netmail/1.MSG", unended);
  setModifiedTime(old.msgPath(1), SampleSystem::defaultNow - unfinishedMessageSeconds - 1);
  ASSERT_EQ(old.orvout({"2:280/1"}).status, packetsWaitStatus);
  ASSERT_EQ(old.outboundNames().size(), 1u);
  EXPECT_EQ(decodePacket(old.outboundBytes(old.outboundNames()[0]))->messages.at(0).text, fields.text);
}

struct ForeignLock {
  const char* kind;
  int (*take)(int fd);
};

const ForeignLock foreignLocks[] = {
    {"fcntl write lock on byte 0",
     [](int fd) {
       struct flock region {};
       region.l_type = F_WRLCK;
       region.l_whence = SEEK_SET;
       region.l_start = 0;
       region.l_len = 1;
       return fcntl(fd, F_SETLK, &region);
     }},
    {"fcntl read lock on byte 200",
     [](int fd) {
       struct flock region {};
       region.l_type = F_RDLCK;
       region.l_whence = SEEK_SET;
       region.l_start = 200;
       region.l_len = 1;
       return fcntl(fd, F_SETLK, &region);
     }},
    {"flock", [](int fd) { return flock(fd, LOCK_EX); }},
};

// A message another program holds a lock on is left for a later run, with a line that says so.
TEST(OutboundSharing, AMessageAnotherProgramLocksIsLeftForALaterRun) {
  for (const ForeignLock& lock : foreignLocks) {
    PackerSystem system;
    system.writeMsg(1, NetmailFields{});
    const std::string path = system.msgPath(1);
    SteppedChild holder([&](SteppedChild& self) {
      int fd = open(path.c_str(), O_RDWR);
      if (fd < 0 || lock.take(fd) != 0) _exit(1);
      self.report();
      self.awaitGo();
    });
    ASSERT_TRUE(holder.awaitReport()) << lock.kind;
    RunResult run = system.orvout({"2:280/1"});
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("   1.MSG is locked by another program, left for a later run\n"), std::string::npos)
        << lock.kind << run.out;
    EXPECT_TRUE(system.outboundNames().empty()) << lock.kind;
    holder.finish();
    ASSERT_EQ(system.orvout({"2:280/1"}).status, packetsWaitStatus);
    EXPECT_EQ(system.outboundNames().size(), 1u) << lock.kind;
  }
}

}  // namespace
}  // namespace orv

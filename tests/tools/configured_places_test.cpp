// orvtools works only in the directories ORVEX.CF names: an empty field or a directory that is
// missing, a file or unreadable ends the run with 250 and leaves the current directory alone;
// links planted in the net mail and base directories are never followed; a full MSGTXT.BBS
// says so and keeps the message where it was; NOTIFY passes over node records without a zone.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "foundation/bytes.h"
#include "platform/fault_injection.h"
#include "platform/files.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

// Runs the test body in a scratch current directory that holds what a run on "the current
// directory" would find there: a message for us, a whole base, a text to post.
class InScratchDirectory {
 public:
  // Saves the working directory before anything else, so the destructor can return to it. It then
  // fills the scratch directory: net mail message 1 for node 100, a base with one message on board
  // 1, and NEWS.TXT. Next it changes into the scratch directory. The snapshot is taken last, so it
  // records exactly what a run must leave alone.
  InScratchDirectory() {
    // getcwd returns its own buffer on success, so this equality checks that saved_ holds a path.
    // It fails if the path does not fit in the 4096 bytes.
    EXPECT_EQ(getcwd(saved_, sizeof saved_), saved_);
    writeNetmailMessage(scratch.path(), 1, NetmailMessage{.destNode = 100, .text = "For the current directory\r"});
    writeHudsonBase(scratch.path(), {{.board = 1, .text = "Here\r"}});
    scratch.writeFile("NEWS.TXT", "news\r");
    EXPECT_EQ(chdir(scratch.path().c_str()), 0);
    before_ = snapshot();
  }
  // The destructor body runs before the scratch member is destroyed, so the process has left the
  // directory by the time its TempDir goes away.
  ~InScratchDirectory() { EXPECT_EQ(chdir(saved_), 0); }
  // Not copyable: each object makes one directory change and one matching return.
  InScratchDirectory(const InScratchDirectory&) = delete;
  InScratchDirectory& operator=(const InScratchDirectory&) = delete;

  // Fails if any file in the scratch directory was added, removed or changed since construction.
  void expectUntouched() const { EXPECT_EQ(snapshot(), before_); }

  TempDir scratch;

 private:
  // Joins one "name:contents" line per entry found for "*", in findFiles order. Equal strings
  // therefore mean the same names with the same bytes.
  std::string snapshot() const {
    std::string all;
    for (const DirEntry& entry : findFiles(scratch.file("*"))) all += entry.name + ":" + scratch.readFile(entry.name) + "\n";
    return all;
  }
  char saved_[4096] = {};
  std::string before_;
};

// what labels the trace, args are the orvtools arguments, breakIt damages the system before
// ORVEX.CF is rewritten, and detail is the text expected after the error heading.
struct PlaceCase {
  const char* what;
  std::vector<std::string> args;
  std::function<void(SampleSystem&)> breakIt;
  std::string detail;  // {} stands for the system's directory, filled in below
};

TEST(ConfiguredPlaces, EachEmptyMissingOrUnlistableDirectoryIsAConfigurationError) {
  // Takes a pointer to a text field of ConfigRecord and returns a step that empties it in
  // s.config. The change reaches ORVEX.CF only through the writeConfig call that follows breakIt.
  auto empty = [](auto field) { return [field](SampleSystem& s) { setFieldText(s.config.*field, ""); }; };
  // Deletes the directory under the system directory through the shell. An ASSERT failure inside
  // the lambda ends only the lambda, so the case still runs orvtools and reports its own
  // mismatches.
  auto gone = [](const char* relative) {
    return [relative](SampleSystem& s) { ASSERT_EQ(std::system(("rm -rf " + s.dir.file(relative)).c_str()), 0); };
  };
  // Leaves a regular file under the directory's name, so the path exists but is not a directory.
  auto plainFile = [](const char* relative) {
    return [relative](SampleSystem& s) {
      ASSERT_EQ(std::system(("rm -rf " + s.dir.file(relative)).c_str()), 0);
      s.dir.writeFile(relative, "not a directory");
    };
  };
  const std::string unset = " is not set in ORVEX.CF";
  // Each case pairs one command with one damaged place. The relative names NEWS.TXT in SEND and
  // POST would resolve in the scratch directory, which holds a NEWS.TXT.
  const PlaceCase cases[] = {
      {"IMPORT, empty", {"IMPORT"}, empty(&ConfigRecord::netmailPath), "Net mail directory" + unset},
      {"IMPORT, missing", {"IMPORT"}, gone("netmail"), "netmail does not exist"},
      {"IMPORT, a file", {"IMPORT"}, plainFile("netmail"), "netmail is not a directory"},
      {"IMPORT, empty base", {"IMPORT"}, empty(&ConfigRecord::messageBasePath), "Message base directory" + unset},
      {"SEND, empty", {"SEND", "/A2:280/1", "/TNEWS.TXT"}, empty(&ConfigRecord::netmailPath),
       "Net mail directory" + unset},
      {"NOTIFY, missing", {"NOTIFY"}, gone("netmail"), "netmail does not exist"},
      {"INDEX, empty", {"INDEX"}, empty(&ConfigRecord::messageBasePath), "Message base directory" + unset},
      {"INDEX, missing", {"INDEX"}, gone("msgbase"), "msgbase does not exist"},
      {"PACK, missing", {"PACK"}, gone("msgbase"), "msgbase does not exist"},
      {"PACK /R, empty net mail", {"PACK", "/R"}, empty(&ConfigRecord::netmailPath), "Net mail directory" + unset},
      {"KILL, missing", {"KILL", "/B1", "/N1"}, gone("msgbase"), "msgbase does not exist"},
      {"KILL /K, empty outbound", {"KILL", "/B1", "/N1", "/K5"}, empty(&ConfigRecord::outboundPath),
       "Outbound directory" + unset},
      {"LINK, missing", {"LINK"}, gone("msgbase"), "msgbase does not exist"},
      {"SORT, a file", {"SORT"}, plainFile("msgbase"), "msgbase is not a directory"},
      {"MOVE, missing", {"MOVE", "/S1", "/D2"}, gone("msgbase"), "msgbase does not exist"},
      {"RECOVER, missing", {"RECOVER", "/U"}, gone("msgbase"), "msgbase does not exist"},
      {"POST, missing", {"POST", "/FNEWS.TXT", "/B5"}, gone("msgbase"), "msgbase does not exist"},
  };
  // A fresh SampleSystem per case, so damage from one case never carries into the next.
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.what);
    SampleSystem system;
    // Area FOO on board 5 and a base message on board 1 give the commands real work, should they
    // ever get past the directory check.
    SystemBuilder(system).area({.name = "FOO", .board = 5}).write();
    writeHudsonBase(system.baseDir(), {{.board = 1, .text = "Base\r"}});
    // Made before the damage and the run, so the snapshot holds the working directory's contents
    // from before either.
    InScratchDirectory here;
    c.breakIt(system);
    // Written after breakIt so that an emptied field is in the file orvtools reads. Removed or
    // replaced directories need no write.
    system.writeConfig();
    RunResult run = system.orvtools(c.args, "y");
    // 250 is the status for a configuration error.
    EXPECT_EQ(run.status, 250) << run.out;
    // Empty-field details are used as they stand. Others become full paths: "netmail does not
    // exist" becomes system.dir.file("netmail does not exist"), which is the system directory, a
    // slash, then that text.
    std::string detail = c.detail.find(" is not set") != std::string::npos ? c.detail : system.dir.file(c.detail);
    // The heading is followed on the next line by the detail, indented by twenty spaces.
    EXPECT_NE(run.out.find("Error in configuration file ->\n                    " + detail + "\n"), std::string::npos)
        << run.out;
    // Shows that no command fell back to working in the current directory.
    here.expectUntouched();
  }
}

// Root can list any directory; the read-open fault stands in for one it may not read.
TEST(ConfiguredPlaces, AnUnlistableNetMailDirectoryIsNoEmptyOne) {
  SampleSystem system;
  SystemBuilder(system).write();
  writeHudsonBase(system.baseDir(), {});
  writeNetmailMessage(system.netmailDir(), 1, NetmailMessage{.destNode = 100, .text = "Waiting\r"});
  // Makes opening the net mail directory for reading fail. The fault is reset straight after the
  // run so that later file access in the test is unaffected.
  injectFileFault(FileFault::openForReading, system.netmailDir());
  RunResult run = system.orvtools({"IMPORT"});
  injectFileFault(FileFault::none);
  EXPECT_EQ(run.status, 250);
  // The error names the directory and the system's reason. The next two checks show nothing was
  // imported and 1.MSG is still there.
  EXPECT_NE(run.out.find(system.netmailDir() + " cannot be listed (Permission denied)\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("imported"), std::string::npos) << run.out;
  EXPECT_TRUE(system.dir.exists("netmail/1.MSG"));
}

// Sets up area FOO on board 5, net mail board 10 for the first address, and a base with one
// message on board 1. It also makes an "elsewhere" directory outside the net mail and base
// directories for links to point at.
class PlantedLinks : public ::testing::Test {
 protected:
  PlantedLinks() {
    SystemBuilder(system).area({.name = "FOO", .board = 5}).write();
    // Changed after the builder wrote ORVEX.CF, hence the second writeConfig.
    system.config.netmailBoards[0] = 10;
    system.writeConfig();
    writeHudsonBase(system.baseDir(), {{.board = 1, .text = "Base\r"}});
    system.dir.makeDirectory("elsewhere");
  }
  // Full path of a file in "elsewhere", used as the target of each planted link.
  std::string outside(const std::string& name) const { return system.dir.file("elsewhere/" + name); }
  std::string log() const { return system.dir.readFile("config/orvex.log"); }

  SampleSystem system;
};

TEST_F(PlantedLinks, ImportNeverCopiesALinkedMessage) {
  // A valid message to node 100, so only the link stands between it and an import. SECRET marks
  // its text in the base.
  std::string secret = encodeNetmailMessage(NetmailMessage{.destNode = 100, .text = "Root only SECRET\r"});
  system.dir.writeFile("elsewhere/5.MSG", secret);
  chmod(outside("5.MSG").c_str(), 0600);
  // netmail/5.MSG becomes a symbolic link to the outside message.
  ASSERT_EQ(symlink(outside("5.MSG").c_str(), system.dir.file("netmail/5.MSG").c_str()), 0);
  // A named pipe under a message name, as an entry that exists but is not a regular file.
  ASSERT_EQ(mkfifo(system.dir.file("netmail/6.MSG").c_str(), 0600), 0);
  writeNetmailMessage(system.netmailDir(), 7, NetmailMessage{.destNode = 100, .text = "Ordinary\r"});
  RunResult run = system.orvtools({"IMPORT"});
  EXPECT_EQ(run.status, 0) << run.out;
  // Only 7.MSG counts: the link and the pipe are both passed over.
  EXPECT_NE(run.out.find("1 net mail message imported"), std::string::npos) << run.out;
  EXPECT_EQ(system.dir.readFile("elsewhere/5.MSG"), secret);
  for (const std::string& text : readTexts(system.baseDir())) EXPECT_EQ(text.find("SECRET"), std::string::npos);
  // Skipped entries are logged with a three-space indent, each with its own reason.
  EXPECT_NE(log().find("   " + system.dir.file("netmail/5.MSG") + " is a symbolic link, left alone\n"), std::string::npos)
      << log();
  EXPECT_NE(log().find("   " + system.dir.file("netmail/6.MSG") + " is not a regular file, left alone\n"),
            std::string::npos);
  struct stat info {};
  // lstat examines the link itself, so success shows the link was neither removed nor replaced.
  EXPECT_EQ(lstat(system.dir.file("netmail/5.MSG").c_str(), &info), 0);  // left where it was
}

TEST_F(PlantedLinks, PostNeverAppendsThroughALinkedEchomailList) {
  system.dir.writeFile("elsewhere/secret", "root only");
  chmod(outside("secret").c_str(), 0600);
  // ECHOMAIL.BBS in the base directory is a link to the outside file.
  ASSERT_EQ(symlink(outside("secret").c_str(), system.dir.file("msgbase/ECHOMAIL.BBS").c_str()), 0);
  system.dir.writeFile("news.txt", "News\r");
  RunResult run = system.orvtools({"POST", "/F" + system.dir.file("news.txt"), "/AFOO"});
  // Refusing the link does not fail the post.
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(system.dir.readFile("elsewhere/secret"), "root only");
  EXPECT_EQ(readHeaders(system.baseDir()).size(), 2u);  // the message itself is posted
  EXPECT_NE(log().find("   " + system.dir.file("msgbase/ECHOMAIL.BBS") + " is a symbolic link, left alone\n"),
            std::string::npos)
      << log();
}

// The ORVEX.CF lock file keeps the MSGID clock: a link planted in its place is never written.
TEST_F(PlantedLinks, ALinkedLockFileIsNeverWritten) {
  system.dir.writeFile("elsewhere/secret", "root only");
  // The lock file next to ORVEX.CF is planted as a link to the outside file.
  ASSERT_EQ(symlink(outside("secret").c_str(), system.dir.file("config/ORVEX.CF.LCK").c_str()), 0);
  system.dir.writeFile("news.txt", "News\r");
  RunResult run = system.orvtools({"POST", "/F" + system.dir.file("news.txt"), "/AFOO"});
  // With the lock refused, POST ends with 247, the target keeps its text, and the base still has
  // its one header.
  EXPECT_EQ(run.status, 247) << run.out;
  EXPECT_EQ(system.dir.readFile("elsewhere/secret"), "root only");
  EXPECT_EQ(readHeaders(system.baseDir()).size(), 1u);
}

// KILL /K deletes a bundle on the word of an attach message: never of one behind a link.
TEST_F(PlantedLinks, ArcmailPurgePassesOverALinkedAttachMessage) {
  // The bundle that the attach message names in its subject.
  system.dir.writeFile("outbound/0118FFFF.MO0", "bundle");
  system.dir.writeFile("elsewhere/8.MSG",
                       encodeNetmailMessage({.from = "ARCmail", .to = "Sysop", .subject = system.outboundDir() + "/0118FFFF.MO0",
                                             .dateTime = "01 Dec 25  10:00:00", .attribute = 0x0110}));
  // The only attach message naming the bundle is reachable just through this link.
  ASSERT_EQ(symlink(outside("8.MSG").c_str(), system.dir.file("netmail/8.MSG").c_str()), 0);
  RunResult run = system.orvtools({"KILL", "/B9", "/K7"});
  EXPECT_EQ(run.status, 0) << run.out;
  // Both the bundle and the linked message survive, and the skip is reported on the console
  // output.
  EXPECT_EQ(system.dir.readFile("outbound/0118FFFF.MO0"), "bundle");
  EXPECT_TRUE(system.dir.exists("elsewhere/8.MSG"));
  EXPECT_NE(run.out.find("   " + system.dir.file("netmail/8.MSG") + " is a symbolic link, left alone\n"),
            std::string::npos)
      << run.out;
}

// MSGTXT.BBS holds 65,535 blocks at most; nothing more fits until PACK frees some.
TEST_F(PlantedLinks, AFullTextFileSaysSoAndKeepsTheMessage) {
  // truncate grows the file with zeros to 65536 × 256 = 16,777,216 bytes, which is 65,536 blocks
  // of 256 bytes and already past the 65,535-block limit.
  ASSERT_EQ(truncate(system.dir.file("msgbase/MSGTXT.BBS").c_str(), 65536 * 256), 0);
  // Kept so each run can be shown to add no header.
  std::string headers = system.dir.readFile("msgbase/MSGHDR.BBS");
  writeNetmailMessage(system.netmailDir(), 3, NetmailMessage{.destNode = 100, .text = "Does not fit\r"});
  system.dir.writeFile("news.txt", "News\r");
  // IMPORT and POST each hit the same full text file in turn. The first run changes nothing, so
  // the second starts from the same state.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"IMPORT"}, std::vector<std::string>{"POST", "/F" + system.dir.file("news.txt"), "/AFOO"}}) {
    RunResult run = system.orvtools(args);
    // 254 is the status both commands end with here.
    EXPECT_EQ(run.status, 254) << args[0];
    EXPECT_NE(run.out.find("*** ERROR ***    MSGTXT.BBS is full (65,535 blocks): run PACK\n"), std::string::npos)
        << run.out;
    EXPECT_EQ(system.dir.readFile("msgbase/MSGHDR.BBS"), headers);
  }
  EXPECT_TRUE(system.dir.exists("netmail/3.MSG"));
  // The size is unchanged, so nothing was appended to the text file.
  EXPECT_EQ(fileSize(system.dir.file("msgbase/MSGTXT.BBS")), 65536u * 256);
}

TEST(NotifyZoneZero, NodeRecordsWithoutAZoneAreNotNotified) {
  SampleSystem system;
  SystemBuilder build(system);
  // Own address 2:280/100, area FIDO.A exported to 2:280/1, and a node record for 2:280/2. These
  // make two systems to notify.
  build.addresses({"2:280/100"}).area({.name = "FIDO.A", .board = 1, .exports = {"2:280/1"}}).node({.address = "2:280/2"});
  // Copies the last node record and zeroes the copy's address, giving a record with zone 0.
  build.nodeRecords().push_back(build.nodeRecords().back());
  build.nodeRecords().back().address = FidoAddress{0, 0, 0, 0};
  build.write();
  RunResult run = system.orvtools({"NOTIFY"});
  EXPECT_EQ(run.status, 0) << run.out;
  std::vector<std::string> names;
  for (const DirEntry& entry : findFiles(system.netmailDir() + "/*")) names.push_back(entry.name);
  EXPECT_EQ(names.size(), 2u);  // 2:280/1 and 2:280/2, nothing for 0:0/0
  for (const std::string& name : names)
    EXPECT_EQ(system.dir.readFile("netmail/" + name).find("INTL 0:0/0"), std::string::npos);
  EXPECT_NE(system.dir.readFile("config/orvex.log").find("   Node record 0:0/0.0 has no zone: not notified\n"),
            std::string::npos);
}

}  // namespace
}  // namespace orv

/*
 * Tests the file layer on a real temporary directory. It covers paths resolved component by
 * component without regard to case, and directory listings and wildcard matching by DOS rules. It
 * also covers spool opens that refuse links and non-regular files, renames that never replace,
 * fresh and exclusive creation, single-byte locks, whole-file replacement that keeps mode and
 * owner, and line splitting. Faults are armed through injectFileFault, injectFault and the
 * FileSizeLimit helper, and cleared again before each test ends so that later tests run without
 * them. Several tests count the directory's files to check that no temporary file remains.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/directory_listing.h"
#include "platform/fault_injection.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

TEST(ResolvePath, FindsEveryComponentWhateverItsCase) {
  TempDir dir;
  dir.makeDirectory("Home/Joe");
  dir.writeFile("Home/Joe/news.txt", "hello");
  // Each existing component takes its on-disk spelling.
  EXPECT_EQ(resolvePath(dir.path() + "/HOME/JOE/NEWS.TXT"), dir.path() + "/Home/Joe/news.txt");
  // A last component that does not exist keeps the case it was given.
  EXPECT_EQ(resolvePath(dir.path() + "/home/joe/NEW.TXT"), dir.path() + "/Home/Joe/NEW.TXT");
  // Once a directory is missing, the rest of the path stays as written.
  EXPECT_EQ(resolvePath(dir.path() + "/nothere/x.txt"), dir.path() + "/nothere/x.txt");
  // A trailing slash is kept.
  EXPECT_EQ(resolvePath(dir.path() + "/HOME/JOE/"), dir.path() + "/Home/Joe/");
}

TEST(ResolvePath, OpensAFileNamedInAnotherCase) {
  TempDir dir;
  dir.writeFile("msghdr.bbs", "abc");
  // File::open resolves the name the same way, so MSGHDR.BBS opens msghdr.bbs.
  File file = File::open(dir.file("MSGHDR.BBS"), File::Mode::Read);
  ASSERT_TRUE(file.isOpen());
  char buffer[3];
  EXPECT_TRUE(file.readExact(buffer, 3));
  EXPECT_EQ(std::string(buffer, 3), "abc");
}

// Names that differ only in case are different files: each resolves to itself, and a name in
// a third spelling to one of them.
TEST(ResolvePath, NamesDifferingOnlyInCaseEachResolveToThemselves) {
  TempDir dir;
  dir.writeFile("a.txt", "lower");
  dir.writeFile("A.TXT", "upper");
  // An exact match wins over a match in another case.
  EXPECT_EQ(resolvePath(dir.file("a.txt")), dir.file("a.txt"));
  EXPECT_EQ(resolvePath(dir.file("A.TXT")), dir.file("A.TXT"));
  // With two candidates the test accepts either one, so which of them is chosen is not fixed.
  std::string other = resolvePath(dir.file("A.txt"));
  EXPECT_TRUE(other == dir.file("a.txt") || other == dir.file("A.TXT")) << other;
  DirectoryListing listing(dir.path());
  EXPECT_EQ(listing.find("a.txt"), "a.txt");
  EXPECT_EQ(listing.find("A.TXT"), "A.TXT");
  EXPECT_TRUE(listing.find("A.txt").has_value());
  EXPECT_EQ(listing.find("b.txt"), std::nullopt);
}

TEST(DirectoryListing, FindsAndRenamesWithoutEverReplacing) {
  TempDir dir;
  dir.makeDirectory("NetMail/1.MSG");
  dir.writeFile("NetMail/2.msg", "two");
  dir.writeFile("NetMail/3.MSG", "three");
  // The directory name is resolved as well, as listing.directory() shows.
  DirectoryListing listing(dir.file("netmail"));
  EXPECT_EQ(listing.directory(), dir.file("NetMail"));
  // files() skips directories; in the expected order 2.msg comes before 3.MSG.
  std::vector<DirEntry> files = listing.files("*.MSG");
  ASSERT_EQ(files.size(), 2u);  // the directory 1.MSG is no file
  EXPECT_EQ(files[0].name, "2.msg");
  EXPECT_EQ(files[1].path, dir.file("NetMail/3.MSG"));

  // Target names are checked against the listing without regard to case, so both a directory and a
  // file spelled in another case block the rename.
  EXPECT_FALSE(listing.renameNoReplace("2.msg", "1.MSG"));  // a directory holds the name
  EXPECT_FALSE(listing.renameNoReplace("3.MSG", "2.MSG"));  // held as 2.msg
  EXPECT_TRUE(listing.renameNoReplace("3.MSG", "4.MSG"));
  // After a rename, the listing knows the new name and no longer knows the old one.
  EXPECT_EQ(listing.find("4.msg"), "4.MSG");
  EXPECT_EQ(listing.find("3.MSG"), std::nullopt);
  // A name made after the listing was read is refused by the rename itself.
  dir.writeFile("NetMail/5.MSG", "new");
  // 5.MSG is not in the listing read earlier, yet the rename fails and the file keeps its
  // contents, so the rename itself refuses to replace.
  EXPECT_FALSE(listing.renameNoReplace("4.MSG", "5.MSG"));
  EXPECT_EQ(dir.readFile("NetMail/5.MSG"), "new");
  EXPECT_EQ(dir.readFile("NetMail/4.MSG"), "three");
  EXPECT_EQ(dir.readFile("NetMail/2.msg"), "two");
}

TEST(WildcardMatch, FollowsDosRulesWithoutCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.MSG", "12.msg", true},   {"*.MSG", "12.MSG", true},   {"*.MSG", "12.MSGX", false},
      {"?.MSG", "1.MSG", true},    {"?.MSG", "12.MSG", false},  {"*.*", "README", true},
      {"NAME.*", "name", true},    {"*.PKT", "a.out", false},   {"*", "anything.at.all", true},
      {"ORVEX.CF", "orvex.cf", true},
  };
  // "*.*" matches a name without a dot, "NAME.*" matches a bare name, and "?" stands for exactly
  // one character.
  for (const auto& c : cases) EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.matches) << c.pattern << " " << c.name;
}

TEST(FindFiles, ListsRegularFilesMatchingWhateverTheirCase) {
  TempDir dir;
  dir.makeDirectory("NetMail/7.MSG");  // a directory is not a file
  dir.writeFile("NetMail/12.msg", "x");
  dir.writeFile("NetMail/1.MSG", "yy");
  dir.writeFile("NetMail/notes.txt", "z");
  // The directory part is resolved without regard to case. Only regular files with matching names
  // come back, so the directory 7.MSG and notes.txt are left out; size is in bytes.
  auto found = findFiles(dir.file("netmail/*.MSG"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].name, "1.MSG");
  EXPECT_EQ(found[0].path, dir.file("NetMail/1.MSG"));
  EXPECT_EQ(found[0].size, 2u);
  EXPECT_EQ(found[1].name, "12.msg");
  // A missing directory yields an empty list rather than an error.
  EXPECT_TRUE(findFiles(dir.file("missing/*.MSG")).empty());
}

// The names-only listing is for spool directories: it passes over directories only, and lists
// links and special files as they are, for the spool open to refuse by name.
TEST(FindFiles, NamesOnlyListEveryEntryButDirectories) {
  TempDir dir;
  dir.makeDirectory("NetMail/7.MSG");
  dir.writeFile("NetMail/12.msg", "x");
  dir.writeFile("NetMail/1.MSG", "yy");
  dir.writeFile("NetMail/notes.txt", "z");
  // Links to a file, to a directory and to nothing, plus a FIFO, are all listed by name only.
  ASSERT_EQ(symlink("12.msg", dir.file("NetMail/3.MSG").c_str()), 0);
  ASSERT_EQ(symlink("7.MSG", dir.file("NetMail/4.MSG").c_str()), 0);
  ASSERT_EQ(symlink("gone", dir.file("NetMail/5.MSG").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("NetMail/6.MSG").c_str(), 0600), 0);
  auto names = findFileNames(dir.file("netmail/*.MSG"));
  std::vector<std::string> listed;
  for (const FoundFile& found : names) listed.push_back(found.name);
  // 4.MSG is listed even though it links to the directory 7.MSG, which is itself left out.
  EXPECT_EQ(listed, (std::vector<std::string>{"1.MSG", "12.msg", "3.MSG", "4.MSG", "5.MSG", "6.MSG"}));
  EXPECT_EQ(names[1].path, dir.file("NetMail/12.msg"));
  EXPECT_TRUE(findFileNames(dir.file("missing/*.MSG")).empty());
}

// Spool files are never followed through a link and must be regular files; the open itself
// tells, so a FIFO does not stall it and a dangling link creates nothing.
TEST(OpenSpoolFile, TakesRegularFilesOnlyAndNeverFollowsALink) {
  TempDir dir;
  dir.writeFile("secret", "root only");
  dir.writeFile("out/1.OUT", "packet");
  dir.makeDirectory("out/2.OUT");
  ASSERT_EQ(symlink(dir.file("secret").c_str(), dir.file("out/3.OUT").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("nowhere").c_str(), dir.file("out/4.OUT").c_str()), 0);
  ASSERT_EQ(mkfifo(dir.file("out/5.OUT").c_str(), 0600), 0);
  using Mode = File::Mode;
  struct Case {
    const char* name;
    File::Refusal refusal;
  };
  // Every open mode must refuse the same entries in the same way.
  for (Mode mode : {Mode::Read, Mode::ReadWrite, Mode::Append, Mode::Rewrite}) {
    for (const Case& c : std::vector<Case>{{"1.out", File::Refusal::none},
                                           {"2.OUT", File::Refusal::notRegularFile},
                                           {"3.OUT", File::Refusal::symbolicLink},
                                           {"4.OUT", File::Refusal::symbolicLink},
                                           {"5.OUT", File::Refusal::notRegularFile}}) {
      // Rewriting 1.out would truncate it and spoil the final "packet+" check, so that one open is
      // skipped.
      if (mode == Mode::Rewrite && c.refusal == File::Refusal::none) continue;
      // The name "1.out" reaches 1.OUT through case resolution.
      File file = File::openSpoolFile(dir.file("out/") + c.name, mode);
      EXPECT_EQ(file.isOpen(), c.refusal == File::Refusal::none) << c.name << " mode " << static_cast<int>(mode);
      EXPECT_EQ(file.refusal(), c.refusal) << c.name << " mode " << static_cast<int>(mode);
      // Only Append writes, and only once, so 1.OUT ends as "packet+".
      if (file.isOpen() && mode == Mode::Append) {
        EXPECT_TRUE(file.writeAll(std::string("+")));
      }
    }
  }
  // Opening the link in a write mode did not reach its target, and the dangling link did not
  // create the file it names.
  EXPECT_EQ(dir.readFile("secret"), "root only");
  EXPECT_FALSE(dir.exists("nowhere"));
  EXPECT_EQ(dir.readFile("out/1.OUT"), "packet+");
  File missing = File::openSpoolFile(dir.file("out/6.OUT"), Mode::Read);
  EXPECT_FALSE(missing.isOpen());
  // A file that does not exist is not a refusal: refusal stays none and the error number is
  // ENOENT.
  EXPECT_EQ(missing.refusal(), File::Refusal::none);
  EXPECT_EQ(missing.errorNumber(), ENOENT);
  EXPECT_STREQ(refusalText(File::Refusal::symbolicLink), "is a symbolic link");
  // A file the caller creates is created where it is named, never through a planted link.
  File created = File::openSpoolFile(dir.file("out/7.OUT"), Mode::Append);
  ASSERT_TRUE(created.isOpen());
}

// The read-open fault stands for a file another user keeps from us, which root cannot feel.
TEST(FileFault, OpenForReadingFailsOnlyForTheArmedFile) {
  TempDir dir;
  dir.writeFile("ORVEX.AR", "areas");
  dir.writeFile("ORVEX.AX", "index");
  // The fault is armed under a lowercase name yet hits ORVEX.AR opened under another spelling.
  injectFileFault(FileFault::openForReading, dir.file("orvex.ar"));
  File refused = File::open(dir.file("ORVEX.AR"), File::Mode::Read);
  EXPECT_FALSE(refused.isOpen());
  // The refused open reports EACCES, and readWholeFile fails for the same file.
  EXPECT_EQ(refused.errorNumber(), EACCES);
  EXPECT_FALSE(readWholeFile(dir.file("ORVEX.AR")));
  // Only reading is refused: the same file still opens read-write, and another file reads
  // normally.
  EXPECT_TRUE(File::open(dir.file("ORVEX.AR"), File::Mode::ReadWrite).isOpen());
  EXPECT_TRUE(File::open(dir.file("ORVEX.AX"), File::Mode::Read).isOpen());
  // The fault is disarmed here so that the last check, and later tests, read the file normally.
  injectFileFault(FileFault::none);
  EXPECT_EQ(readWholeFile(dir.file("ORVEX.AR")), std::vector<std::uint8_t>({'a', 'r', 'e', 'a', 's'}));
}

TEST(RenameNoReplace, NeverReplacesAnExistingFile) {
  TempDir dir;
  dir.writeFile("MSGHDR.BBS", "new");
  dir.writeFile("MSGHDR.BAK", "old");
  dir.writeFile("msgtxt.bak", "old text");
  dir.writeFile("MSGTXT.BBS", "text");
  EXPECT_FALSE(renameNoReplace(dir.file("MSGHDR.BBS"), dir.file("MSGHDR.BAK")));
  // The existing name differs only in case, and that still counts as taken.
  EXPECT_FALSE(renameNoReplace(dir.file("MSGTXT.BBS"), dir.file("MSGTXT.BAK")));  // exists as msgtxt.bak
  EXPECT_EQ(dir.readFile("MSGHDR.BAK"), "old");
  EXPECT_EQ(dir.readFile("msgtxt.bak"), "old text");
  EXPECT_EQ(dir.readFile("MSGTXT.BBS"), "text");
}

TEST(RenameNoReplace, RenamesIntoADirectoryNamedInAnotherCase) {
  TempDir dir;
  dir.makeDirectory("Base");
  dir.writeFile("Base/msghdr.bbs", "headers");
  // Both paths name the directory in another case; the file lands in Base as MSGHDR.BAK.
  EXPECT_TRUE(renameNoReplace(dir.file("BASE/MSGHDR.BBS"), dir.file("BASE/MSGHDR.BAK")));
  EXPECT_EQ(dir.readFile("Base/MSGHDR.BAK"), "headers");
  EXPECT_FALSE(dir.exists("Base/msghdr.bbs"));
}

// NFS, SMB and FUSE answer the no-replace rename with EINVAL; some of them have no hard links
// either. The rule holds all the same.
TEST(RenameNoReplace, HoldsWhereTheFileSystemLacksTheCallOrLinks) {
  for (bool linksToo : {false, true}) {
    SCOPED_TRACE(linksToo ? "no links either" : "links work");
    TempDir dir;
    dir.writeFile("MSGHDR.BBS", "new");
    dir.writeFile("MSGHDR.BAK", "old");
    // Armed with -1 and set back to 0 below; the hard-link fault is armed only in the second pass.
    injectFault(InjectedFault::noReplaceUnsupported, -1);
    injectFault(InjectedFault::hardLinksUnsupported, linksToo ? -1 : 0);
    // Even without the no-replace call, an existing target is kept, whether hard links work or
    // not.
    EXPECT_FALSE(renameNoReplace(dir.file("MSGHDR.BBS"), dir.file("MSGHDR.BAK")));
    EXPECT_EQ(dir.readFile("MSGHDR.BBS"), "new");
    EXPECT_EQ(dir.readFile("MSGHDR.BAK"), "old");
    EXPECT_TRUE(renameNoReplace(dir.file("MSGHDR.BBS"), dir.file("MSGHDR.OLD")));
    // Set back before the file checks, so the next pass and later tests run without faults.
    injectFault(InjectedFault::noReplaceUnsupported, 0);
    injectFault(InjectedFault::hardLinksUnsupported, 0);
    EXPECT_EQ(dir.readFile("MSGHDR.OLD"), "new");
    EXPECT_FALSE(dir.exists("MSGHDR.BBS"));
  }
}

TEST(CreateFreshFile, ReplacesAStaleFileAndNeverWritesThroughALink) {
  TempDir dir;
  dir.writeFile("victim", "keep me");
  // A link planted under the work file's name points at another file.
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("MSGHDR.$$$").c_str()), 0);
  // The planted link is replaced by a new regular file rather than written through, as the lstat
  // check and the untouched victim show.
  File file = createFreshFile(dir.file("MSGHDR.$$$"));
  ASSERT_TRUE(file.isOpen());
  EXPECT_TRUE(file.writeAll(std::string("work")));
  file.close();
  struct stat info {};
  ASSERT_EQ(lstat(dir.file("MSGHDR.$$$").c_str(), &info), 0);
  EXPECT_TRUE(S_ISREG(info.st_mode));
  EXPECT_EQ(dir.readFile("MSGHDR.$$$"), "work");
  EXPECT_EQ(dir.readFile("victim"), "keep me");
  // Rewriting an existing work file never follows a link either.
  ASSERT_EQ(symlink(dir.file("victim").c_str(), dir.file("MSGTXT.$$$").c_str()), 0);
  // Both rewriting an existing file and creating one exclusively refuse when the name is a link.
  EXPECT_FALSE(File::open(dir.file("MSGTXT.$$$"), File::Mode::Rewrite).isOpen());
  EXPECT_FALSE(File::open(dir.file("MSGTXT.$$$"), File::Mode::CreateExclusive).isOpen());
  EXPECT_EQ(dir.readFile("victim"), "keep me");
}

TEST(CreateExclusive, FailsWhenTheNameIsTaken) {
  TempDir dir;
  dir.writeFile("5.msg", "existing");
  // The taken name is found under another case; the open fails with EEXIST and the existing file
  // is not touched.
  File taken = File::open(dir.file("5.MSG"), File::Mode::CreateExclusive);
  EXPECT_FALSE(taken.isOpen());
  EXPECT_EQ(taken.errorNumber(), EEXIST);
  EXPECT_EQ(dir.readFile("5.msg"), "existing");
  File fresh = File::open(dir.file("6.MSG"), File::Mode::CreateExclusive);
  ASSERT_TRUE(fresh.isOpen());
  EXPECT_TRUE(fresh.writeAll(std::string("new")));
  fresh.close();
  EXPECT_EQ(dir.readFile("6.MSG"), "new");
}

TEST(ByteLock, IsHeldAgainstAnotherProcessUntilItEnds) {
  TempDir dir;
  // The file is 406 bytes long, so byte 407 lies beyond its end, and it can still be locked there.
  dir.writeFile("MSGINFO.BBS", std::string(406, '\0'));
  // One pipe lets the child report its lock; the other holds the child until the parent has
  // finished testing.
  int toChild[2], toParent[2];
  ASSERT_EQ(pipe(toChild), 0);
  ASSERT_EQ(pipe(toParent), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    File file = File::open(dir.file("MSGINFO.BBS"), File::Mode::ReadWrite);
    // The child keeps the lock while it blocks on the pipe; _exit ends it without running
    // destructors or atexit handlers inherited from the test process.
    char answer = file.tryLockByte(407) ? 'L' : 'F';
    (void)!write(toParent[1], &answer, 1);
    char go = 0;
    (void)!read(toChild[0], &go, 1);
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(toParent[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'L');
  File mine = File::open(dir.file("MSGINFO.BBS"), File::Mode::ReadWrite);
  // The child holds this byte, so this open cannot take it.
  EXPECT_FALSE(mine.tryLockByte(407));
  EXPECT_TRUE(mine.tryLockByte(406));  // only the one byte is locked
  EXPECT_TRUE(mine.unlockByte(406));
  ASSERT_EQ(write(toChild[1], "g", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  // The child's exit released its lock.
  EXPECT_TRUE(mine.tryLockByte(407));
  for (int fd : {toChild[0], toChild[1], toParent[0], toParent[1]}) close(fd);
}

TEST(ByteLock, TwoOpensInOneProcessExcludeEachOther) {
  TempDir dir;
  dir.writeFile("MSGINFO.BBS", std::string(406, '\0'));
  File first = File::open(dir.file("MSGINFO.BBS"), File::Mode::ReadWrite);
  File second = File::open(dir.file("MSGINFO.BBS"), File::Mode::ReadWrite);
  EXPECT_TRUE(first.tryLockByte(407));
  // Record locks taken with fcntl are per process, so a second open in the same process would also
  // get them. Here the second open must be refused, which makes the lock held per open.
  EXPECT_FALSE(second.tryLockByte(407));
  EXPECT_TRUE(first.unlockByte(407));
  EXPECT_TRUE(second.tryLockByte(407));
}

// Makes every write beyond `bytes` fail (as a full disk would) while alive.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    // SIGXFSZ is ignored so that writing past the limit fails with EFBIG instead of killing the
    // process. The old handler and limit are restored on destruction.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }

 private:
  rlimit saved_{};
  sighandler_t previousHandler_;
};

TEST(ReplaceFileAtomically, ReplacesWholeAndKeepsTheModes) {
  TempDir dir;
  dir.writeFile("ORVEX.CF", "old contents");
  chmod(dir.file("ORVEX.CF").c_str(), 0640);
  std::vector<std::uint8_t> bytes{1, 21, 0, 7};
  // The name is given in lowercase and resolves to ORVEX.CF; the new file takes over its mode
  // 0640.
  EXPECT_EQ(replaceFileAtomically(dir.file("orvex.cf"), bytes), ReplaceResult::Ok);
  EXPECT_EQ(dir.readBytes("ORVEX.CF"), bytes);
  struct stat info {};
  stat(dir.file("ORVEX.CF").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);  // no temporary file left behind
}

// Run as root, a replacement must not leave the BBS user a file it can no longer write.
TEST(ReplaceFileAtomically, RunAsRootKeepsTheOwnerAndGroup) {
  // Only root can give a file any owner, so the test is skipped for other users.
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  dir.writeFile("ORVEX.AX", "old contents");
  ASSERT_EQ(chown(dir.file("ORVEX.AX").c_str(), 4321, 4322), 0);
  chmod(dir.file("ORVEX.AX").c_str(), 0660);
  std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(replaceFileAtomically(dir.file("ORVEX.AX"), bytes), ReplaceResult::Ok);
  struct stat info {};
  ASSERT_EQ(stat(dir.file("ORVEX.AX").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 4321u);
  EXPECT_EQ(info.st_gid, 4322u);
  // Masking with 07777 checks the set-id and sticky bits too.
  EXPECT_EQ(info.st_mode & 07777, 0660u);
  EXPECT_EQ(dir.readBytes("ORVEX.AX"), bytes);
}

TEST(ReplaceFileAtomically, AShortWriteLeavesTheOldFileWhole) {
  TempDir dir;
  dir.writeFile("ORVEX.CF", "old contents");
  // 5000 bytes against a 1000-byte size limit, so writing the temporary file fails partway.
  std::vector<std::uint8_t> bytes(5000, 0x55);
  ReplaceResult result;
  {
    FileSizeLimit limit(1000);
    result = replaceFileAtomically(dir.file("ORVEX.CF"), bytes);
  }
  EXPECT_EQ(result, ReplaceResult::WriteFailed);
  // The old file is untouched, and the partial temporary file is gone.
  EXPECT_EQ(dir.readFile("ORVEX.CF"), "old contents");
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);
}

TEST(ReplaceFileAtomically, AFileBehindASymbolicLinkIsReplacedWhereTheLinkPoints) {
  TempDir dir;
  dir.writeFile("shared/ORVEX.CF", "old contents");
  dir.makeDirectory("config");
  ASSERT_EQ(symlink(dir.file("shared/ORVEX.CF").c_str(), dir.file("config/ORVEX.CF").c_str()), 0);
  std::vector<std::uint8_t> bytes{1, 21};
  // The lowercase name resolves to the link config/ORVEX.CF; the link stays a link, and the file
  // it points to gets the new bytes.
  EXPECT_EQ(replaceFileAtomically(dir.file("config/orvex.cf"), bytes), ReplaceResult::Ok);
  struct stat link {};
  ASSERT_EQ(lstat(dir.file("config/ORVEX.CF").c_str(), &link), 0);
  EXPECT_TRUE(S_ISLNK(link.st_mode));
  EXPECT_EQ(dir.readBytes("shared/ORVEX.CF"), bytes);
}

TEST(ReplaceFileAtomically, ReportsADirectoryThatIsMissing) {
  TempDir dir;
  std::vector<std::uint8_t> bytes{1};
  // A missing directory means the temporary file cannot be created, which is reported as
  // CreateFailed.
  EXPECT_EQ(replaceFileAtomically(dir.file("gone/ORVEX.CF"), bytes), ReplaceResult::CreateFailed);
}

TEST(FileReplacement, CommitReplacesWholeAndKeepsTheModes) {
  TempDir dir;
  dir.writeFile("orvex.ar", "old areas");
  chmod(dir.file("orvex.ar").c_str(), 0640);
  // Created for an existing file named in another case; writes go elsewhere until commit.
  FileReplacement replacement = FileReplacement::create(dir.file("ORVEX.AR"));
  ASSERT_TRUE(replacement.isOpen());
  ASSERT_TRUE(replacement.write("new", 3));
  EXPECT_EQ(dir.readFile("orvex.ar"), "old areas");  // untouched until the commit
  // commit puts the new contents in place under the existing lowercase name and keeps its mode.
  ASSERT_TRUE(replacement.commit());
  EXPECT_EQ(dir.readFile("orvex.ar"), "new");
  struct stat info {};
  stat(dir.file("orvex.ar").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);
}

TEST(FileReplacement, KeepsTheOwnerWhenRunAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  TempDir dir;
  dir.writeFile("ORVEX.ND", "old nodes");
  ASSERT_EQ(chown(dir.file("ORVEX.ND").c_str(), 1234, 2345), 0);
  chmod(dir.file("ORVEX.ND").c_str(), 0604);
  EXPECT_EQ(replaceFileAtomically(dir.file("ORVEX.ND"), std::vector<std::uint8_t>{1}), ReplaceResult::Ok);
  struct stat info {};
  stat(dir.file("ORVEX.ND").c_str(), &info);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 2345u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
}

TEST(FileReplacement, AFailedSyncLeavesTheOldFile) {
  TempDir dir;
  dir.writeFile("ORVEX.ND", "old nodes");
  FileReplacement replacement = FileReplacement::create(dir.file("ORVEX.ND"));
  ASSERT_TRUE(replacement.write("new", 3));
  // The sync fault is armed only for the commit and cleared right after. The commit then fails
  // with EIO, leaving the old file and no temporary file.
  injectFault(InjectedFault::syncFails, 1);
  EXPECT_FALSE(replacement.commit());
  injectFault(InjectedFault::syncFails, 0);
  EXPECT_EQ(replacement.errorNumber(), EIO);
  EXPECT_EQ(dir.readFile("ORVEX.ND"), "old nodes");
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);
}

TEST(FileReplacement, ADroppedOrFailedReplacementLeavesTheOldFile) {
  TempDir dir;
  dir.writeFile("ORVEX.ND", "old nodes");
  {
    // Dropped without a commit: destruction removes the temporary file and the old file stays.
    FileReplacement dropped = FileReplacement::create(dir.file("ORVEX.ND"));
    ASSERT_TRUE(dropped.write("half", 4));
  }
  EXPECT_EQ(dir.readFile("ORVEX.ND"), "old nodes");
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);
  std::vector<std::uint8_t> bytes(5000, 0x55);
  FileReplacement full = FileReplacement::create(dir.file("ORVEX.ND"));
  bool written;
  {
    FileSizeLimit limit(1000);
    // The 5000-byte write stops at the 1000-byte limit with EFBIG; discard then removes the
    // temporary file.
    written = full.write(bytes.data(), bytes.size());
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(full.errorNumber(), EFBIG);
  full.discard();
  EXPECT_EQ(dir.readFile("ORVEX.ND"), "old nodes");
  EXPECT_EQ(findFiles(dir.file("*")).size(), 1u);
}

TEST(SplitTextLines, AcceptsEveryLineEnd) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb\n", {"a", "", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"", {}},
  };
  // \r\n counts as one line end, and a lone \r or \n as one each. A final line end adds no empty
  // line, and empty input gives no lines.
  for (const auto& c : cases) EXPECT_EQ(splitTextLines(c.bytes), c.lines) << c.bytes;
}

}  // namespace
}  // namespace orv

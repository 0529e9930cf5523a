/*
 * Tests how orvconf saves and loads ORVEX.CF. Most tests drive the editor through OrvconfBench: a
 * key script goes in, and the exit status, printed output, screen snapshots and directory contents
 * come back out. Others call loadEditorConfig and saveEditorConfig directly, so the file can be
 * changed between the two calls. Expected files are byte images built with encodeConfigRecord, so
 * any field the editor drops or alters shows up as a mismatch. Tests that use injectFault arm the
 * fault before the run and clear it with 0 afterwards, so later tests run without it.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "config/config_record.h"
#include "editor/config_file.h"
#include "orvconf_bench.h"
#include "platform/fault_injection.h"
#include "fresh_file.h"
#include "screen_text.h"

namespace orv::editor {
namespace {

// A record as another program left it: some text, counters and bytes the editor must carry.
std::vector<uint8_t> sampleFile(uint8_t major, uint8_t minor) {
  // The record starts as a fresh one; the fields below get values that differ from a fresh file,
  // so a save that resets them fails the byte comparison.
  ConfigRecord record = freshConfigRecord(false);
  std::strcpy(record.sysopName.data(), "Joe Sysop");
  record.addresses[0] = {2, 250, 12, 0};
  // These product codes are not the ones Version120GetsTheCurrentProductCodes expects, so that
  // test can see them replaced.
  record.productCodes = {0x11, 0x22, 0, 0, 0, 0, 0, 0, 0, 0};
  record.msgidCounter = 4711;
  record.packResetCounter = 9;
  record.statsResetTime = 123456;
  // A byte in an unused area is set so the tests also check that bytes with no meaning to the
  // editor are carried through.
  record.unused14600[3] = 0xEE;
  record.versionMajor = major;
  record.versionMinor = minor;
  return encodeConfigRecord(record);
}

// Every save stamps version 1.21 into bytes 0 and 1, as
// AcceptedVersionsAreCarriedThroughAndSavedAs121 checks. For example, a 2.19 file is expected back
// with only bytes 0 and 1 changed, to 1 and 21.
std::vector<uint8_t> withVersion121(std::vector<uint8_t> bytes) {
  bytes[0] = 1;
  bytes[1] = 21;
  return bytes;
}

// Each case appends one answer to the script that brings up the save question. y, Y and Enter
// save; n, N and Esc end without a file. Every key must be used up, and nothing may be printed.
TEST(OrvconfSave, AnswersToTheSaveQuestion) {
  struct Case {
    const char* answer;
    bool written;
  } cases[] = {{"y", true}, {"Y", true}, {"{Enter}", true}, {"n", false}, {"N", false}, {"{Esc}", false}};
  for (const auto& c : cases) {
    OrvconfBench bench;
    auto run = bench.run(std::string("{Timeout}x") + c.answer);
    EXPECT_EQ(run.status, 0) << c.answer;
    EXPECT_EQ(bench.dir.exists("ORVEX.CF"), c.written) << c.answer;
    EXPECT_EQ(run.screen->keysLeft(), 0u);
    EXPECT_EQ(run.out, "");
  }
}

TEST(OrvconfSave, OtherKeysDoNotAnswer) {
  OrvconfBench bench;
  // q, 7 and F10 must leave the question open: the snapshot taken after them still shows it, and
  // the final y then saves.
  auto run = bench.run("{Timeout}xq7{F10}{Snap}y");
  EXPECT_NE(run.screen->snapshots().at(0).text().find("Save new configuration?"), std::string::npos);
  EXPECT_TRUE(bench.dir.exists("ORVEX.CF"));
}

TEST(OrvconfSave, FreshFileWithAndWithoutFd) {
  for (bool fdSet : {false, true}) {
    OrvconfBench bench(fdSet);
    auto run = bench.run("{Timeout}{Esc}y");
    // ASSERT stops this iteration before reading a file that a failed run would not have written.
    ASSERT_EQ(run.status, 0);
    // ORVEX.AX is missing, so the statistics start now.
    EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), expectedFreshFile(fdSet, static_cast<uint32_t>(kPinnedNow)))
        << "FD set: " << fdSet;
  }
}

TEST(OrvconfSave, FreshFileKeepsStatisticsTimeZeroWhenTheAreaIndexExists) {
  OrvconfBench bench;
  // Any file named orvex.ax, even an empty lower-case one, counts as the area index, so the fresh
  // file keeps a statistics time of 0.
  bench.dir.writeFile("orvex.ax", std::string());
  bench.run("{Timeout}xy");
  EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), expectedFreshFile(false, 0));
}

// A terminal that goes away (or SIGHUP, SIGTERM) ends orvconf at once, saving nothing, even
// where the next key would have saved.
TEST(OrvconfSave, ALostTerminalSavesNothing) {
  // Runs once with no ORVEX.CF and once with an existing file. In both cases the hang-up must
  // leave the directory as it was.
  for (bool existing : {false, true}) {
    OrvconfBench bench;
    auto original = sampleFile(1, 21);
    if (existing) bench.dir.writeFile("ORVEX.CF", original);
    auto run = bench.run("{Timeout}x{HangUp}y");
    // The lost terminal gives its own exit status, 129, distinct from the 0, 1 and 10 seen in the
    // other tests.
    EXPECT_EQ(run.status, 129);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.screen->keysLeft(), 1u);  // the y was never read
    if (existing) {
      EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), original);
    } else {
      EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
    }
  }
}

TEST(OrvconfSave, EscapeLeavesAnExistingFileUntouched) {
  OrvconfBench bench;
  auto original = sampleFile(1, 21);
  bench.dir.writeFile("ORVEX.CF", original);
  // Esc at the save question must not rewrite the file, not even to stamp version 1.21.
  bench.run("{Timeout}x{Esc}");
  EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), original);
}

TEST(OrvconfVersions, AcceptedVersionsAreCarriedThroughAndSavedAs121) {
  struct Case {
    uint8_t major, minor;
  } cases[] = {{1, 5}, {1, 21}, {2, 19}, {3, 30}, {1, 0}};
  for (const auto& c : cases) {
    OrvconfBench bench;
    // With the area index present, the statistics time from the file is kept, so the expected
    // bytes differ from the original only in the version.
    bench.dir.writeFile("ORVEX.AX", std::string());
    auto original = sampleFile(c.major, c.minor);
    bench.dir.writeFile("ORVEX.CF", original);
    auto run = bench.run("{Timeout}xy");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), withVersion121(original)) << int(c.major) << "." << int(c.minor);
  }
}

TEST(OrvconfVersions, Version120GetsTheCurrentProductCodes) {
  OrvconfBench bench;
  bench.dir.writeFile("ORVEX.AX", std::string());
  auto original = sampleFile(1, 20);
  bench.dir.writeFile("ORVEX.CF", original);
  bench.run("{Timeout}xy");
  auto expected = withVersion121(original);
  // The expected image gets these ten codes at byte 873, where productCodes sit in the encoded
  // record. They overwrite the 0x11, 0x22 that sampleFile stored there.
  const uint8_t codes[10] = {0x1A, 0x29, 0x35, 0x3F, 0, 0, 0, 0, 0, 0};
  std::memcpy(&expected[873], codes, 10);
  EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), expected);
}

TEST(OrvconfVersions, OtherVersionsAreRefusedWithTheTwoLineBox) {
  // Three versions the editor refuses. Each must exit with status 1, print the two fatal lines and
  // leave the file's bytes alone.
  for (auto [major, minor] : {std::pair<uint8_t, uint8_t>{2, 18}, {0, 0}, {5, 1}}) {
    OrvconfBench bench;
    auto original = sampleFile(major, minor);
    bench.dir.writeFile("ORVEX.CF", original);
    // The snapshot is taken first, while the refusal box is on screen. The timeout then ends the
    // box.
    auto run = bench.run("{Snap}{Timeout}");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "Fatal Error!\n\nDelete the configuration files and start again!\n");
    ASSERT_EQ(run.screen->snapshots().size(), 1u);
    auto box = readableScreen(run.screen->snapshots()[0]);
    // Rows 5 to 10 of the snapshot hold the box; the row between the text and the bottom frame is
    // not checked.
    EXPECT_EQ(box[5], "               +--------------------------------------------------------------+");
    EXPECT_EQ(box[6], "               |                                                              |");
    EXPECT_EQ(box[7], "               |       The configuration file was created with another        |");
    EXPECT_EQ(box[8], "               |                     version of ORVCONF.                      |");
    EXPECT_EQ(box[10], "               +--------------------------------------------------------------+");
    EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), original);
    // All windows are closed again before the lines are printed.
    EXPECT_EQ(readableScreen(run.screen->image()), std::vector<std::string>(25, ""));
  }
}

TEST(OrvconfVersions, AKeyEndsTheRefusalBoxAtOnce) {
  OrvconfBench bench;
  bench.dir.writeFile("ORVEX.CF", sampleFile(2, 18));
  // A single q must end the refusal box: the run exits with 1 after reading exactly that one key.
  auto run = bench.run("q");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.screen->keysRead(), 1u);
}

TEST(OrvconfLoad, ShortOrUnreadableFileIsAFileError) {
  OrvconfBench bench;
  // A file of 14619 bytes, all 0x01, must be refused with exit status 10 and a message starting
  // with the File I/O Error line. rfind with position 0 is a starts-with test.
  bench.dir.writeFile("ORVEX.CF", std::vector<uint8_t>(14619, 0x01));
  auto run = bench.run("");
  EXPECT_EQ(run.status, 10);
  EXPECT_EQ(run.out.rfind("Fatal Error!\n\nFile I/O Error: ", 0), 0u) << run.out;

  OrvconfBench dirBench;
  // A directory named ORVEX.CF is the unreadable case and must give the same error and status as
  // the short file.
  dirBench.dir.makeDirectory("ORVEX.CF");
  auto dirRun = dirBench.run("");
  EXPECT_EQ(dirRun.status, 10);
  EXPECT_EQ(dirRun.out.rfind("Fatal Error!\n\nFile I/O Error: ", 0), 0u) << dirRun.out;
}

TEST(OrvconfLoad, FileNameIsFoundWhateverItsCaseAndStatisticsTimeSetWithoutAreaIndex) {
  OrvconfBench bench;
  auto original = sampleFile(1, 21);
  // Only a lower-case orvex.cf exists, and there is no area index.
  bench.dir.writeFile("orvex.cf", original);
  bench.run("{Timeout}xy");
  auto expected = original;
  // The save sets statsResetTime, which sits at byte 1449, to the pinned clock, stored least
  // significant byte first: byte 1449 + i gets bits 8·i to 8·i+7.
  for (size_t i = 0; i < 4; ++i) expected[1449 + i] = static_cast<uint8_t>(static_cast<uint32_t>(kPinnedNow) >> (8 * i));
  EXPECT_EQ(bench.dir.readBytes("orvex.cf"), expected);
  // The save must replace the file it found under its own name, not create a second, upper-case
  // one.
  EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));  // written over the file that was found
}

TEST(OrvconfSave, TextFieldsAreTrimmedAndTheRestCarried) {
  OrvconfBench bench;
  // The area index exists, so the statistics time is not stamped and only the trimming changes
  // fields.
  bench.dir.writeFile("ORVEX.AX", std::string());
  ConfigRecord record = freshConfigRecord(false);
  std::strcpy(record.netmailPath.data(), "  /fido/netmail  ");
  std::strcpy(record.sysopName.data(), " Joe Sysop");
  std::strcpy(record.packers[9].data(), "Zip  ");
  // Lines naming a program other than those the trim touches keep their spaces, as do fields
  // outside the trimmed set such as defaultOrigin.
  std::strcpy(record.unpackers[1].data(), "Arj.Exe e ");     // the ARJ line is left alone
  std::strcpy(record.unpackers[3].data(), "PKUnZip.Exe ");
  std::strcpy(record.unpackers[7].data(), " Unknown ");      // and so is the unknown one
  std::strcpy(record.defaultOrigin.data(), " origin ");     // not a trimmed field
  std::strcpy(record.autoAddedLog.data(), " AUTO.LOG ");
  bench.dir.writeFile("ORVEX.CF", encodeConfigRecord(record));
  bench.run("{Timeout}xy");
  // Decoding the saved bytes lets each field be compared as text up to its first NUL.
  ConfigRecord saved = decodeConfigRecord(bench.dir.readBytes("ORVEX.CF"));
  auto text = [](const auto& field) { return std::string(field.data()); };
  EXPECT_EQ(text(saved.netmailPath), "/fido/netmail");
  // "  /fido/netmail  " trims to 13 characters, so index 13 holds the terminator. Index 14 held
  // 'l' before the trim, so a zero there shows that the bytes after the shorter text were cleared
  // too.
  EXPECT_EQ(saved.netmailPath[14], '\0');  // nothing left behind the shorter text
  EXPECT_EQ(text(saved.sysopName), "Joe Sysop");
  EXPECT_EQ(text(saved.packers[9]), "Zip");
  EXPECT_EQ(text(saved.unpackers[1]), "Arj.Exe e ");
  EXPECT_EQ(text(saved.unpackers[3]), "PKUnZip.Exe");
  EXPECT_EQ(text(saved.unpackers[7]), " Unknown ");
  EXPECT_EQ(text(saved.defaultOrigin), " origin ");
  EXPECT_EQ(text(saved.autoAddedLog), "AUTO.LOG");
}

// The fields the editor does not show come from the file as it is when the user saves: what
// orvtools or orvout wrote while the editor was open stays. A statistics period the editor
// started itself (no ORVEX.AX) is the editor's to save.
TEST(OrvconfSave, FieldsTheEditorDoesNotShowAreTakenFromTheFileAtSaveTime) {
  // Runs with and without ORVEX.AX. Only without it did the load start a statistics period, which
  // the save must then write.
  for (bool areaIndexExists : {true, false}) {
    OrvconfBench bench;
    if (areaIndexExists) bench.dir.writeFile("ORVEX.AX", std::string());
    bench.dir.writeFile("ORVEX.CF", sampleFile(1, 21));
    // The trailing slash matters: the directory is passed as a prefix for the file name.
    LoadResult loaded = loadEditorConfig(bench.dir.path() + "/");
    ASSERT_EQ(loaded.status, LoadStatus::Loaded);
    std::strcpy(loaded.record.sysopName.data(), "New Sysop");  // the user's edit
    // The file is replaced after the load, as if other programs had written it while the editor
    // was open.
    ConfigRecord meanwhile = decodeConfigRecord(sampleFile(1, 21));  // STAT, PACK and MSGIDs ran
    meanwhile.statsResetTime = 999999;
    meanwhile.packResetCounter = 0;
    meanwhile.msgidCounter = 4800;
    bench.dir.writeFile("ORVEX.CF", encodeConfigRecord(meanwhile));
    // saveEditorConfig returns nullopt on success. statsResetTimeSet from the load tells it
    // whether the statistics time is the editor's to write.
    EXPECT_EQ(saveEditorConfig(bench.dir.path() + "/", loaded.record, loaded.statsResetTimeSet), std::nullopt);
    // Expected result: the file as rewritten meanwhile, plus the user's one edit, plus the stamped
    // time only when the editor started the period.
    ConfigRecord expected = meanwhile;
    std::strcpy(expected.sysopName.data(), "New Sysop");
    if (!areaIndexExists) expected.statsResetTime = static_cast<uint32_t>(kPinnedNow);
    EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), encodeConfigRecord(expected)) << areaIndexExists;
  }
}

// A save killed after it made its temporary file leaves it behind; the next save removes it,
// but never the temporary file of a writer that is still at work.
TEST(OrvconfSave, ALeftoverTemporaryFileOfAKilledSaveIsRemoved) {
  OrvconfBench bench;
  bench.dir.writeFile("ORVEX.CF", sampleFile(1, 21));
  // The forked child exits at once and is reaped, so its pid names a process that has ended. A
  // temporary file carrying that pid counts as left by a killed save.
  pid_t dead = fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  waitpid(dead, nullptr, 0);
  const std::string leftover = ".ORVEX.CF.new-" + std::to_string(dead);
  const std::string working = ".ORVEX.CF.new-1";  // init never ends
  bench.dir.writeFile(leftover, "half a record");
  bench.dir.writeFile(working, "another writer's");
  // A leftover for ORVEX.AR with the same dead pid must survive, because the cleanup only looks at
  // ORVEX.CF's own temporary files.
  bench.dir.writeFile(".ORVEX.AR.new-" + std::to_string(dead), "another file's");
  LoadResult loaded = loadEditorConfig(bench.dir.path() + "/");
  ASSERT_EQ(loaded.status, LoadStatus::Loaded);
  EXPECT_EQ(saveEditorConfig(bench.dir.path() + "/", loaded.record), std::nullopt);
  EXPECT_FALSE(bench.dir.exists(leftover));
  EXPECT_EQ(bench.dir.readFile(working), "another writer's");
  EXPECT_TRUE(bench.dir.exists(".ORVEX.AR.new-" + std::to_string(dead)));  // left for the save of ORVEX.AR
  // The save itself still succeeds: the loaded record comes back with only the version stamped.
  EXPECT_EQ(bench.dir.readBytes("ORVEX.CF"), withVersion121(sampleFile(1, 21)));
}

TEST(OrvconfSave, AFailedWriteIsAFileErrorAndLeavesTheOldFile) {
  OrvconfBench bench;
  // The rename that would put the new file in place fails, so no file appears under the real name.
  // The fault is cleared right after the run so it cannot reach other tests.
  injectFault(InjectedFault::renameFails, -1);
  auto run = bench.run("{Timeout}xy");
  injectFault(InjectedFault::renameFails, 0);
  EXPECT_EQ(run.status, 10);
  EXPECT_FALSE(bench.dir.exists("ORVEX.CF"));
  EXPECT_EQ(run.out.rfind("Fatal Error!\n\nFile I/O Error: ", 0), 0u) << run.out;
}

}  // namespace
}  // namespace orv::editor

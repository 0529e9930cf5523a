// orvtools CHECK: a clean sample system passes, each kind of damage gives exactly its finding
// lines and status 1, and no run changes anything on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "config/config_file_lock.h"
#include "config/node_record.h"
#include "foundation/bytes.h"
#include "packer/packet_format.h"
#include "platform/files.h"
#include "support/base_snapshots.h"
#include "support/hudson_base.h"
#include "support/sample_system.h"
#include "support/system_builder.h"

namespace orv {
namespace {

namespace fs = std::filesystem;

// Every entry below the root: its kind, bytes (or link target), mode and modification time.
std::map<std::string, std::string> snapshotTree(const std::string& root) {
  // Builds a map of every entry below the root. The iterator does not descend through directory
  // links, and lstat describes a link itself rather than its target. Mode and nanosecond
  // modification time are part of each entry's state, so a chmod or a touch counts as a change
  // even when the bytes stay the same.
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    struct stat info {};
    lstat(entry.path().c_str(), &info);
    std::string state = std::to_string(info.st_mode) + " " + std::to_string(info.st_mtim.tv_sec) + "." +
                        std::to_string(info.st_mtim.tv_nsec) + " ";
    // A link is recorded by the text of its target, not by what it points at.
    if (entry.is_symlink()) state += "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_regular_file()) {
      std::vector<std::uint8_t> bytes = readWholeFile(entry.path()).value();
      state += std::string(bytes.begin(), bytes.end());
    }
    // Entries are keyed by full path; a directory records only its mode and time.
    tree[entry.path().string()] = state;
  }
  return tree;
}

// The search resumes after the inserted text, so a `to` that contains `from` is not replaced
// again. Replacing "a" with "aa" in "a" gives "aa": the next search starts at 0 + 2 and finds
// nothing.
std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Four messages over boards 1 and 2, the third deleted and the fourth received. Three are active,
// and the second's 300-character text makes the base five text blocks long, as the finding texts
// below count them.
std::vector<BaseMessage> sampleMessages() {
  return {
      {.board = 1, .to = "Anne User", .subject = "Hello", .text = "Hi Anne\r"},
      {.board = 1, .to = "Joe Sysop", .subject = "Re: Hello", .text = std::string(300, 'x') + "\r"},
      {.board = 2, .to = "All", .msgAttr = messageAttr::deleted, .text = "gone\r"},
      {.board = 2, .to = "Bert User", .msgAttr = messageAttr::received, .text = "Read\r"},
  };
}

// A packet from 2:280/100 to 2:280/1 holding one message. Without the terminator it is an open
// packet still being built; `ended` adds the end bytes that CHECK reports on an open packet.
std::vector<std::uint8_t> packetBytes(bool ended) {
  PacketHeader header = newPacketHeader({2, 280, 100, 0}, {2, 280, 1, 0}, SampleSystem::defaultNow);
  std::vector<std::uint8_t> bytes = encodePacketHeader(header);
  PackedMessage message;
  // The comma expressions set four fields in one statement.
  message.origNet = 280, message.origNode = 100, message.destNet = 280, message.destNode = 1;
  message.dateTime = "12 Dec 25  16:00:00";
  message.toUserName = "Anne", message.fromUserName = "Joe", message.subject = "Hi", message.text = "Hello\r";
  std::vector<std::uint8_t> packed = encodePackedMessage(message);
  bytes.insert(bytes.end(), packed.begin(), packed.end());
  if (ended) bytes.insert(bytes.end(), packetTerminator.begin(), packetTerminator.end());
  return bytes;
}

// A sample system that CHECK finds sound: configuration, areas and nodes, a base with index files,
// users' pointers, a net mail message, a packet in the making and a bundle its flow file names.
struct SoundSystem {
  // Bad board 3 is a defined board. Packer "sh -c" names a program found on PATH, so the archiver
  // check passes.
  SoundSystem() : build(system) {
    build.config().badBoard = 3;
    setFieldText(build.config().packers[0], "sh -c");
    build.area({.name = "FIDO.NEWS", .board = 1, .exports = {"2:280/1"}})
        .area({.name = "LOCAL.CHAT", .board = 2})
        .node({.address = "2:280/1", .password = "SECRET"});
    build.write();
    writeHudsonBase(system.baseDir(), sampleMessages());
    // Users pointing at messages 2 and 0. Message 2 exists, and the sound system is reported clean
    // with a pointer of 0.
    writeUsers(system.baseDir(), {makeUser("Anne User", 2), makeUser("Bert User", 0)});
    writeLastRead(system.baseDir(), {lastRead});
    writeNetmailMessage(system.netmailDir(), 1, {.text = "Hello\r"});
    system.dir.writeFile("outbound/01180001.OUT", packetBytes(false));
    system.dir.writeFile("outbound/0000FFFF.MO1", std::string("PK bundle"));
    // The flow file names the bundle by its absolute path in the outbound, so the bundle counts as
    // named.
    system.dir.writeFile("outbound/00000001.FLO", "^" + system.outboundDir() + "/0000FFFF.MO1\n");
  }

  // Runs CHECK and checks that it left every file as it was.
  RunResult check(const std::vector<std::string>& switches = {"/Q"}) {
    // A snapshot before and after the run. Any change, even a touched time, fails the calling
    // test.
    auto before = snapshotTree(system.dir.path());
    std::vector<std::string> args{"CHECK"};
    args.insert(args.end(), switches.begin(), switches.end());
    RunResult run = system.orvtools(args);
    EXPECT_EQ(snapshotTree(system.dir.path()), before) << "CHECK changed the files";
    // The system's temporary path becomes $SYS, so the expected texts do not depend on where the
    // directory was made.
    run.out = replaceAll(run.out, system.dir.path(), "$SYS");
    return run;
  }

  std::vector<MessageHeader> headers() { return readHeaders(system.baseDir()); }
  // Only MSGHDR.BBS is rewritten, so the index and info files keep describing the old headers and
  // now disagree with them.
  void changeHeaders(const std::function<void(std::vector<MessageHeader>&)>& change) {
    std::vector<MessageHeader> list = headers();
    change(list);
    writeHeaders(system.baseDir(), list);
  }
  void append(const std::string& relative, const std::string& bytes) {
    // Rewrites the whole file with `bytes` added at its end.
    system.dir.writeFile(relative, system.dir.readFile(relative) + bytes);
  }
  std::string path(const std::string& relative) { return system.dir.file(relative); }

  SampleSystem system;
  SystemBuilder build;
  // Board 1 points at message 1 and board 2 at message 4, both carried by the sample headers. The
  // last-read case changes a slot here and writes the record again.
  LastReadRecord lastRead = [] {
    LastReadRecord pointers;
    pointers.lastRead[0] = 1;
    pointers.lastRead[1] = 4;
    return pointers;
  }();
};

TEST(CheckCommand, ASoundSystemGivesNoFindingAndStatusZero) {
  SoundSystem sound;
  // Without /Q the output ends with the count line; with /Q a sound system prints only a blank
  // line.
  RunResult run = sound.check({});
  EXPECT_EQ(run.out, "\n   0 findings: configuration 0, message base 0, net mail 0, outbound 0\n");
  EXPECT_EQ(run.status, 0);
  RunResult quiet = sound.check();
  EXPECT_EQ(quiet.out, "\n");
  EXPECT_EQ(quiet.status, 0);
}

TEST(CheckCommand, FindingsComeWithTheClosingCounts) {
  SoundSystem sound;
  // Two kinds of damage at once: an empty packet and a header moved to board 0. Board 0 alone
  // gives four base findings. Its header is out of range, MSGIDX disagrees, and only two active
  // headers remain in boards 1 to 200 (messages 2 and 4), so both totalActive and board 1's count
  // are off.
  sound.system.dir.writeFile("outbound/00000002.OUT", std::string());
  sound.changeHeaders([](auto& list) { list[0].board = 0; });
  RunResult run = sound.check({});
  EXPECT_EQ(run.out,
            "\n   $SYS/msgbase/MSGHDR.BBS record 1: message 1 is in board 0, not 1 to 200 -> orvtools PACK\n"
            "   $SYS/msgbase/MSGIDX.BBS record 1: says message 1 of board 1, the header 1 of board 0 -> orvtools INDEX\n"
            "   $SYS/msgbase/MSGINFO.BBS: totalActive is 3, the headers give 2 -> orvtools INDEX\n"
            "   $SYS/msgbase/MSGINFO.BBS: the count of board 1 is 2, the headers give 1 -> orvtools INDEX\n"
            "   $SYS/outbound/00000002.OUT: an empty packet -> orvout (removes it)\n"
            "   5 findings: configuration 0, message base 4, net mail 0, outbound 1\n");
  // Status 1 whenever there is any finding.
  EXPECT_EQ(run.status, 1);
}

TEST(CheckCommand, OtherSwitchesGetTheUsageText) {
  SoundSystem sound;
  RunResult run = sound.check({"/X"});
  // An unknown switch gives status 243 and the usage text with the CHECK line.
  EXPECT_EQ(run.status, 243);
  EXPECT_NE(run.out.find("    CHECK /Q /?"), std::string::npos) << run.out;
}

// One kind of damage, applied to a fresh sound system. `lines` holds the expected findings joined
// by newlines.
struct DamageCase {
  const char* name;
  std::function<void(SoundSystem&)> damage;
  std::string lines;  // the finding lines, $SYS for the system's directory; none: status 0
};

// The clock of the sample system. File times below are set relative to it: a net mail message left
// two hours earlier is reported, one left 60 seconds earlier is not.
const std::time_t now = SampleSystem::defaultNow;

const DamageCase damageCases[] = {
    // Configuration.
    {"sysop name missing", [](SoundSystem& s) { s.build.config().sysopName = {}; s.build.write(); },
     "$SYS/config/ORVEX.CF: the sysop name is not set -> orvconf"},
    {"bad board undefined", [](SoundSystem& s) { s.build.config().badBoard = 0; s.build.write(); },
     "$SYS/config/ORVEX.CF: the bad message board is 0, not 1 to 200 -> orvconf"},
    {"net mail path empty", [](SoundSystem& s) { s.build.config().netmailPath = {}; s.build.write(); },
     "$SYS/config/ORVEX.CF: the net mail directory is not set -> orvconf"},
    {"outbound missing", [](SoundSystem& s) { fs::remove_all(s.path("outbound")); },
     "$SYS/outbound: the outbound directory does not exist -> mkdir $SYS/outbound"},
    {"base directory a file", [](SoundSystem& s) { fs::remove_all(s.path("msgbase")); s.system.dir.writeFile("msgbase", "x"); },
     "$SYS/msgbase: the message base directory is not a directory -> orvconf"},
    {"net mail reached through a link in the inbound",
     [](SoundSystem& s) {
       // A directory link inside the inbound points at netmail, and the configuration names the
       // link, so CHECK must report the link path.
       fs::create_directory_symlink(s.path("netmail"), s.path("inbound/nm"));
       setFieldText(s.build.config().netmailPath, s.path("inbound/nm"));
       s.build.write();
     },
     "$SYS/inbound/nm: the net mail directory is reached through the link $SYS/inbound/nm inside a spool directory "
     "-> orvconf (give the real path)"},
    {"archiver not on PATH", [](SoundSystem& s) { setFieldText(s.build.config().packers[0], "nosucharc -a"); s.build.write(); },
     "$SYS/config/ORVEX.CF: compression program 1, used for 2:280/1.0: nosucharc is not on PATH -> install nosucharc or orvconf"},
    {"zone directory missing, orvout makes it", [](SoundSystem& s) { s.build.node({.address = "1:100/5"}); s.build.write(); },
     ""},
    {"zone directory a file",
     [](SoundSystem& s) { s.build.node({.address = "1:100/5"}); s.build.write(); s.system.dir.writeFile("outbound.001", "x"); },
     "$SYS/outbound.001: the outbound directory of zone 1 is not a directory -> remove it"},
    {"zone directory there", [](SoundSystem& s) { s.build.node({.address = "1:100/5"}); s.build.write(); fs::create_directory(s.path("outbound.001")); },
     ""},
    {"area board above 200",
     [](SoundSystem& s) { s.build.areaRecords()[1].board = 201; s.build.indexEntries()[1].board = 201; s.build.write(); },
     "$SYS/config/ORVEX.AR record 2 (LOCAL.CHAT): board 201 is not 1 to 200 -> orvconf"},
    {"board used twice",
     [](SoundSystem& s) { s.build.areaRecords()[1].board = 1; s.build.indexEntries()[1].board = 1; s.build.write(); },
     "$SYS/config/ORVEX.AR record 2 (LOCAL.CHAT): board 1 is also the board of FIDO.NEWS -> orvconf"},
    {"export with zone 0", [](SoundSystem& s) { s.build.areaRecords()[0].exports[1] = {0, 280, 2, 0}; s.build.write(); },
     "$SYS/config/ORVEX.AR record 1 (FIDO.NEWS): exports to 0:280/2.0, which has zone 0 -> orvconf"},
    {"area index past the areas", [](SoundSystem& s) { s.build.indexEntries()[1].recordNumber = 5; s.build.write(); },
     "$SYS/config/ORVEX.AX record 2: names record 5 of ORVEX.AR, which has 2 -> orvconf (save the areas)"},
    {"node with zone 0", [](SoundSystem& s) { s.build.node({.address = "2:280/3"}); s.build.nodeRecords()[1].address.zone = 0; s.build.write(); },
     "$SYS/config/ORVEX.ND record 2: node 0:280/3.0 has zone 0 -> orvconf"},
    {"node twice", [](SoundSystem& s) { s.build.node({.address = "2:280/1"}); s.build.write(); },
     "$SYS/config/ORVEX.ND record 2: node 2:280/1.0 is defined twice -> orvconf"},
    {"orvconf save cut off", [](SoundSystem& s) { s.system.dir.writeFile("config/.ORVEX.CF.new-4242", "x"); },
     "$SYS/config/.ORVEX.CF.new-4242: left by a save of orvconf that was cut off -> orvconf (removes it on its next save)"},
    {"node file torn", [](SoundSystem& s) { s.append("config/ORVEX.ND", std::string(10, 'x')); },
     "$SYS/config/ORVEX.ND: 10 bytes after the last whole record -> orvconf (save it again)"},
    // Message base.
    {"index record differs",
     [](SoundSystem& s) { auto bytes = s.system.dir.readFile("msgbase/MSGIDX.BBS"); bytes[3] = 7; s.system.dir.writeFile("msgbase/MSGIDX.BBS", bytes); },
     "$SYS/msgbase/MSGIDX.BBS record 2: says message 7 of board 1, the header 2 of board 1 -> orvtools INDEX"},
    {"to-index record differs",
     [](SoundSystem& s) {
       auto bytes = s.system.dir.readFile("msgbase/MSGTOIDX.BBS");
       // Overwrites the first 8 bytes of record 1, a counted string: length 7 followed by
       // "Someone".
       bytes.replace(0, 8, std::string("\x07Someone", 8));
       s.system.dir.writeFile("msgbase/MSGTOIDX.BBS", bytes);
     },
     "$SYS/msgbase/MSGTOIDX.BBS record 1: says \"Someone\", the header \"Anne User\" -> orvtools INDEX"},
    {"append cut off before the index files",
     [](SoundSystem& s) {
       // Keeps the index and info files of the four-message base, writes a five-message base, then
       // puts the four-message index and info back. Headers and text now hold one message more
       // than the index, as when an append stops after the header and text.
       BaseFiles four = currentBaseFiles(s.system);
       auto five = sampleMessages();
       five.push_back({.board = 1, .text = "late\r"});
       writeHudsonBase(s.system.baseDir(), five);
       for (const char* name : {"MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS"}) s.system.dir.writeFile(std::string("msgbase/") + name, four[name]);
     },
     "$SYS/msgbase/MSGIDX.BBS: holds 4 records for 5 headers (an append cut off) -> orvtools INDEX\n"
     "$SYS/msgbase/MSGTOIDX.BBS: holds 4 records for 5 headers (an append cut off) -> orvtools INDEX\n"
     "$SYS/msgbase/MSGINFO.BBS: highMsg is 4, the headers give 5 -> orvtools INDEX\n"
     "$SYS/msgbase/MSGINFO.BBS: totalActive is 3, the headers give 4 -> orvtools INDEX\n"
     "$SYS/msgbase/MSGINFO.BBS: the count of board 1 is 2, the headers give 3 -> orvtools INDEX"},
    {"message number 65535",
     [](SoundSystem& s) {
       auto messages = sampleMessages();
       // Message 4 is numbered 65535, out of range. Board 2's last-read pointer at 4 is then left
       // without a header.
       messages[3].msgNum = 65535;
       writeHudsonBase(s.system.baseDir(), messages);
     },
     "$SYS/msgbase/MSGHDR.BBS record 4: message number 65535 is not 1 to 65534 -> orvtools PACK\n"
     "$SYS/msgbase/LASTREAD.BBS record 1: board 2 points at message 4, which no header carries -> orvtools PACK"},
    {"message number twice",
     [](SoundSystem& s) {
       auto messages = sampleMessages();
       // The second message takes number 1, the first message's number, so Anne's pointer at
       // message 2 no longer matches any header.
       messages[1].msgNum = 1;
       messages[2].msgNum = 3;
       writeHudsonBase(s.system.baseDir(), messages);
     },
     "$SYS/msgbase/MSGHDR.BBS record 2: message number 1 is also the number of record 1 -> orvtools PACK\n"
     "$SYS/msgbase/USERS.BBS record 1: points at message 2, which no header carries -> orvtools PACK"},
    {"text past the end of MSGTXT.BBS", [](SoundSystem& s) { s.changeHeaders([](auto& list) { list[3].startBlock = 9; }); },
     "$SYS/msgbase/MSGHDR.BBS record 4: the text of message 4, blocks 9 to 9, runs past the 5 blocks of MSGTXT.BBS -> orvtools PACK"},
    {"two texts share a block", [](SoundSystem& s) { s.changeHeaders([](auto& list) { list[1].startBlock = 0; }); },
     "$SYS/msgbase/MSGHDR.BBS record 2: message 2 shares text block 0 with record 1 -> orvtools PACK"},
    {"reply link into another board", [](SoundSystem& s) { s.changeHeaders([](auto& list) { list[0].nextReply = 4; }); },
     "$SYS/msgbase/MSGHDR.BBS record 1: a reply link to message 4 of board 2, not of its board 1 -> orvtools LINK"},
    {"counted string too long", [](SoundSystem& s) { s.changeHeaders([](auto& list) { list[1].whoFrom.length = 50; }); },
     "$SYS/msgbase/MSGHDR.BBS record 2: the sender is 50 characters long, its field holds 35 -> the BBS's message editor "
     "(edit or delete the message)"},
    {"MSGINFO.BBS short", [](SoundSystem& s) { s.system.dir.writeFile("msgbase/MSGINFO.BBS", std::string(100, '\0')); },
     "$SYS/msgbase/MSGINFO.BBS: 100 bytes, not 406 -> orvtools INDEX"},
    {"no base at all",
     [](SoundSystem& s) {
       // Removes all seven base and user files, so nothing is left to check against the base.
       for (const char* name : {"MSGHDR.BBS", "MSGTXT.BBS", "MSGIDX.BBS", "MSGTOIDX.BBS", "MSGINFO.BBS", "USERS.BBS", "LASTREAD.BBS"})
         fs::remove(s.path(std::string("msgbase/") + name));
     },
     "$SYS/msgbase: holds no message base -> orvtools INDEX (creates an empty one)"},
    {"index file missing", [](SoundSystem& s) { fs::remove(s.path("msgbase/MSGIDX.BBS")); },
     "$SYS/msgbase/MSGIDX.BBS: missing -> orvtools INDEX"},
    {"torn header tail", [](SoundSystem& s) { s.append("msgbase/MSGHDR.BBS", std::string(10, 'x')); },
     "$SYS/msgbase/MSGHDR.BBS: 10 bytes after the last whole record (a torn write) -> orvtools PACK"},
    {"damaged swap marker", [](SoundSystem& s) { s.system.dir.writeFile("msgbase/MSGSWAP.$$$", "ORVTOOLS BASE SWAP\nCOMM"); },
     "$SYS/msgbase/MSGSWAP.$$$: a damaged swap marker of an interrupted run -> orvtools INDEX (completes or drops it)"},
    {"work file left", [](SoundSystem& s) { s.system.dir.writeFile("msgbase/MSGHDR.$$$", "x"); },
     "$SYS/msgbase/MSGHDR.$$$: a work file of an interrupted run -> orvtools INDEX (removes it)"},
    {"overwrite text set aside", [](SoundSystem& s) { s.system.dir.writeFile("msgbase/MSGTXT.SPL", "x"); },
     "$SYS/msgbase/MSGTXT.SPL: text set aside by an interrupted overwrite-mode PACK, maybe the only copy -> keep it until "
     "the base is compared with a backup"},
    {"user pointer past the base",
     [](SoundSystem& s) { writeUsers(s.system.baseDir(), {makeUser("Anne User", 2), makeUser("Bert User", 0), makeUser("Carl", 9)}); },
     "$SYS/msgbase/USERS.BBS record 3: points at message 9, which no header carries -> orvtools PACK"},
    {"last-read pointer past the base",
     [](SoundSystem& s) { s.lastRead.lastRead[4] = 77; writeLastRead(s.system.baseDir(), {s.lastRead}); },
     "$SYS/msgbase/LASTREAD.BBS record 1: board 5 points at message 77, which no header carries -> orvtools PACK"},
    {"users file torn", [](SoundSystem& s) { s.append("msgbase/USERS.BBS", std::string(5, 'x')); },
     "$SYS/msgbase/USERS.BBS: 5 bytes after the last whole record (a torn write) -> the BBS's user editor"},
    {"new mail list past the headers", [](SoundSystem& s) { writeNewMailList(s.system.baseDir(), "ECHOMAIL.BBS", {1, 9}); },
     "$SYS/msgbase/ECHOMAIL.BBS record 2: names header record 9 (counted from 0); there are 4 headers -> remove it (the mail "
     "processor finds new mail by its attributes)"},
    // Net mail directory.
    {"message too short", [](SoundSystem& s) { s.system.dir.writeFile("netmail/2.MSG", std::string(20, 'x')); },
     "$SYS/netmail/2.MSG: 20 bytes, shorter than a message header (190) -> remove it"},
    {"message a link", [](SoundSystem& s) { fs::create_symlink("/etc/passwd", s.path("netmail/3.MSG")); },
     "$SYS/netmail/3.MSG: a symbolic link -> remove it (the programs pass it over)"},
    {"message incomplete and old",
     [](SoundSystem& s) {
       // Net mail message 4 lacks the closing NUL and was last written two hours before `now`,
       // past the one-hour limit.
       writeNetmailMessage(s.system.netmailDir(), 4, {.text = "Half", .noTerminator = true});
       setModifiedTime(s.path("netmail/4.MSG"), now - 2 * 3600);
     },
     "$SYS/netmail/4.MSG: its text has no closing NUL and its writer stopped over an hour ago -> finish or remove it by "
     "hand (it would travel cut short)"},
    {"message incomplete but young",
     [](SoundSystem& s) {
       // The same incomplete message, only 60 s old, gives no finding: its writer may still be at
       // work.
       writeNetmailMessage(s.system.netmailDir(), 4, {.text = "Half", .noTerminator = true});
       setModifiedTime(s.path("netmail/4.MSG"), now - 60);
     },
     ""},
    // Outbound.
    {"open packet of an earlier day", [](SoundSystem& s) { setModifiedTime(s.path("outbound/01180001.OUT"), now - 2 * 86400); },
     "$SYS/outbound/01180001.OUT: an open packet left by a run of an earlier day -> orvout"},
    {"open packet with end bytes", [](SoundSystem& s) { s.system.dir.writeFile("outbound/01180001.OUT", packetBytes(true)); },
     "$SYS/outbound/01180001.OUT: an open packet that already has its end bytes -> orvout (removes them before it appends)"},
    {"open packet cut inside a message",
     [](SoundSystem& s) {
       // Cutting 3 bytes off the unterminated packet leaves its last message incomplete.
       auto bytes = packetBytes(false);
       bytes.resize(bytes.size() - 3);
       s.system.dir.writeFile("outbound/01180001.OUT", bytes);
     },
     "$SYS/outbound/01180001.OUT: ends inside a message (a write was cut off) -> orvout (cuts it back to its last whole "
     "message)"},
    {"packet shorter than a header", [](SoundSystem& s) { s.system.dir.writeFile("outbound/00000002.PKT", std::string(30, 'x')); },
     "$SYS/outbound/00000002.PKT: 30 bytes, shorter than a packet header (58) -> orvout (renames it *.BAD)"},
    {"empty packet a mailer sent", [](SoundSystem& s) { s.system.dir.writeFile("outbound/00000002.PKT", std::string()); }, ""},
    {"stale busy flag",
     [](SoundSystem& s) {
       // A busy flag 4 hours older than `now`.
       s.system.dir.writeFile("outbound/00000001.BSY", "123");
       setModifiedTime(s.path("outbound/00000001.BSY"), now - 4 * 3600);
     },
     "$SYS/outbound/00000001.BSY: a busy flag 4 hours old -> remove it when no mailer session runs"},
    {"fresh busy flag", [](SoundSystem& s) { s.system.dir.writeFile("outbound/00000001.bsy", "123"); }, ""},
    {"bundle nobody names", [](SoundSystem& s) { s.system.dir.writeFile("outbound/0000FFFF.TU2", std::string("PK")); },
     "$SYS/outbound/0000FFFF.TU2: a bundle that no flow file or attach message names -> add it to the node's flow file, or "
     "remove it"},
    {"bundle name a mailer cannot send",
     [](SoundSystem& s) {
       // The flow file names this bundle, so the only finding is about its last character.
       s.system.dir.writeFile("outbound/0000FFFF.SU[", std::string("PK"));
       s.append("outbound/00000001.FLO", "^" + s.path("outbound/0000FFFF.SU[") + "\n");
     },
     "$SYS/outbound/0000FFFF.SU[: a bundle name a mailer cannot send -> rename it with a last character of 1 to 9 or A to "
     "Z, and its flow file line with it"},
    {"bundle an attach message names",
     [](SoundSystem& s) {
       // A net mail message whose subject is the bundle's path, with these attribute bits, counts
       // as naming the bundle, so it gets no finding.
       s.system.dir.writeFile("outbound/0000FFFF.TU2", std::string("PK"));
       writeNetmailMessage(s.system.netmailDir(), 7,
                           {.from = "ARCmail", .subject = s.path("outbound/0000FFFF.TU2"), .attribute = 0x0110});
     },
     ""},
    {"flow line naming a file gone", [](SoundSystem& s) { s.append("outbound/00000001.FLO", "^" + s.path("outbound/gone.PKT") + "\n"); },
     "$SYS/outbound/00000001.FLO: a line names $SYS/outbound/gone.PKT, which is gone -> remove the line"},
    {"flow line outside the outbound", [](SoundSystem& s) { s.append("outbound/00000001.FLO", "#/etc/passwd\n"); },
     "$SYS/outbound/00000001.FLO: a line names /etc/passwd, outside the outbound -> remove the line"},
    {"flow line the mailer marked sent", [](SoundSystem& s) { s.append("outbound/00000001.FLO", "~" + s.path("outbound/old.MO1") + "\n"); },
     ""},
};

TEST(CheckCommand, EachDamageGivesExactlyItsFindings) {
  for (const DamageCase& damage : damageCases) {
    SCOPED_TRACE(damage.name);
    SoundSystem sound;
    damage.damage(sound);
    RunResult run = sound.check();
    std::string want = "\n";
    // Each finding line is expected indented by three spaces after a leading blank line, so "A\nB"
    // is expected as "\n   A\n   B\n".
    if (!damage.lines.empty()) want += "   " + replaceAll(damage.lines, "\n", "\n   ") + "\n";
    EXPECT_EQ(run.out, want);
    EXPECT_EQ(run.status, damage.lines.empty() ? 0 : 1);
  }
}

// A board program appends under the base lock (either lock byte), header first and the index
// records half a second later: CHECK, started in between, waits for it and finds the base whole.
TEST(CheckCommand, WaitsForAWriterHoldingTheBaseLock) {
  // The writer holds each lock byte in turn, and CHECK must wait on either one.
  for (off_t lockByte : {406, 407}) {
    SCOPED_TRACE(lockByte);
    SoundSystem sound;
    std::string base = sound.system.baseDir();
    MessageHeader header;
    // Builds by hand the records a fifth message adds: a header numbered 5 in board 1 to "All",
    // and a 3-byte index record of number 5 and board 1.
    header.msgNum = 5;
    header.board = 1;
    header.whoTo.setText("All");
    auto headerBytes = header.encode();
    const std::uint8_t indexBytes[3] = {5, 0, 1};
    // A 36-byte to-index record holding the counted name "All".
    std::uint8_t toBytes[36] = {3, 'A', 'l', 'l'};
    MessageBaseInfo info = readBaseInfo(base);
    // The info record after the append: highest number 5, four active messages, three of them in
    // board 1.
    info.highMsg = 5, info.totalActive = 4, info.activeMsgs[0] = 3;
    auto infoBytes = info.encode();
    std::string paths[] = {base + "/MSGINFO.BBS", base + "/MSGHDR.BBS", base + "/MSGIDX.BBS", base + "/MSGTOIDX.BBS"};

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t writer = fork();
    if (writer == 0) {
      int infoFile = open(paths[0].c_str(), O_RDWR);
      struct flock lock {};
      lock.l_type = F_WRLCK, lock.l_whence = SEEK_SET, lock.l_start = lockByte, lock.l_len = 1;
      // F_SETLKW waits for the byte; nothing else holds it here.
      if (fcntl(infoFile, F_SETLKW, &lock) != 0) _exit(2);
      int headers = open(paths[1].c_str(), O_WRONLY | O_APPEND);
      // The 187-byte header is appended before the signal, so CHECK starts with the header on disk
      // but no index records yet.
      if (write(headers, headerBytes.data(), headerBytes.size()) != 187 || write(ready[1], "x", 1) != 1) _exit(3);
      // Half a second passes between the header and the index records.
      usleep(500000);
      int index = open(paths[2].c_str(), O_WRONLY | O_APPEND);
      int to = open(paths[3].c_str(), O_WRONLY | O_APPEND);
      // The index and to-index records are appended and the info record is rewritten at offset 0,
      // all still under the lock.
      if (write(index, indexBytes, 3) != 3 || write(to, toBytes, 36) != 36 ||
          pwrite(infoFile, infoBytes.data(), infoBytes.size(), 0) != 406)
        _exit(4);
      _exit(0);  // the lock goes with the process
    }
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    // Had CHECK not waited for the lock, it would see five headers for four index records, as in
    // the cut-off append case.
    RunResult run = sound.system.orvtools({"CHECK", "/Q"});
    int status = 0;
    waitpid(writer, &status, 0);
    close(ready[0]);
    close(ready[1]);
    // Exit codes 2, 3 and 4 tell which step of the writer went wrong.
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(run.out, "\n");
    EXPECT_EQ(run.status, 0);
  }
}

// A rewriting command killed at each of its file changes leaves traces that CHECK names with the
// command that clears them (INDEX); once INDEX ran, CHECK finds the base sound again.
TEST(CheckCommand, NamesWhatAKilledCommandLeftAndINDEXClearsIt) {
  for (const std::vector<std::string>& command : {std::vector<std::string>{"PACK", "/B"}, {"KILL", "/N1"}}) {
    SCOPED_TRACE(command[0]);
    bool sawTraces = false;
    // Each pass starts a fresh system and kills the command one file change later. The loop ends
    // when runOrvtoolsKilledAt returns false.
    for (long changes = 1;; ++changes) {
      SCOPED_TRACE(changes);
      SoundSystem sound;
      if (!runOrvtoolsKilledAt(sound.system, changes, command)) break;
      RunResult first = sound.check();
      for (const std::string& line : {first.out}) {
        std::size_t at = 0;
        while ((at = line.find(" -> ", at)) != std::string::npos) {
          // Every " -> " must be followed by "orvtools INDEX": the 18 characters compared are
          // exactly " -> orvtools INDEX".
          EXPECT_EQ(line.compare(at, 18, " -> orvtools INDEX"), 0) << line;
          sawTraces = true;
          // Steps past the arrow just found, so the next search looks further on.
          ++at;
        }
      }
      // After INDEX, CHECK must find nothing and return status 0 at every kill point.
      EXPECT_EQ(sound.system.orvtools({"INDEX"}).status, 0);
      RunResult after = sound.check();
      EXPECT_EQ(after.out, "\n");
      EXPECT_EQ(after.status, 0);
    }
    // At least one kill point must have left a trace that CHECK named.
    EXPECT_TRUE(sawTraces);
  }
}

// Whatever bytes the files hold (a fuzzer's, a disk's), CHECK reads them without fault and
// ends with 0 or 1.
TEST(CheckCommand, ReadsArbitraryBytesWithoutFault) {
  // The fixed seed makes every round's damage the same on each run.
  std::mt19937 random(25);
  const char* const files[] = {"msgbase/MSGHDR.BBS", "msgbase/MSGIDX.BBS",   "msgbase/MSGTOIDX.BBS",
                               "msgbase/MSGINFO.BBS", "msgbase/USERS.BBS",   "msgbase/LASTREAD.BBS",
                               "msgbase/ECHOMAIL.BBS", "outbound/01180001.OUT", "outbound/00000001.FLO",
                               "netmail/1.MSG",       "config/ORVEX.AR",     "config/ORVEX.AX",
                               "config/ORVEX.ND"};
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    SoundSystem sound;
    // Writes an ECHOMAIL.BBS list, so that file also exists to be damaged.
    writeNewMailList(sound.system.baseDir(), "ECHOMAIL.BBS", {0, 1, 3});
    for (const char* file : files) {
      std::string bytes = sound.system.dir.readFile(file);
      // Half the time the length stays; otherwise it is random from 0 to 2*size+1, so a 406-byte
      // file becomes 0 to 813 bytes. Any growth is padded with NULs.
      std::size_t length = random() % 2 ? bytes.size() : random() % (2 * bytes.size() + 2);
      bytes.resize(length, '\0');
      for (std::size_t i = 0; i < bytes.size(); ++i)
        if (random() % 8 == 0) bytes[i] = static_cast<char>(random());
      sound.system.dir.writeFile(file, bytes);
    }
    RunResult run = sound.check();
    // Any other status, such as a death by signal mapped above 128, fails the round.
    EXPECT_TRUE(run.status == 0 || run.status == 1) << run.status << run.out;
  }
}

}  // namespace
}  // namespace orv

// Each general form driven by keys on the virtual screen; the record afterwards is compared
// byte for byte with the start record plus the changes the keys should make.
#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "editor/general_forms.h"
#include "form_bench.h"
#include "foundation/text.h"
#include "platform/files.h"
#include "screen_text.h"
#include "support/temp_dir.h"

namespace orv::editor {
namespace {

// Fills slots 0 onward of a fresh record with the given addresses and gives slot s the netmail
// board 10 + s, so a moved address can be followed by its board.
ConfigRecord withAddresses(std::initializer_list<FidoAddress> addresses) {
  ConfigRecord record = freshConfigRecord(false);
  size_t slot = 0;
  for (const FidoAddress& address : addresses) {
    record.addresses[slot] = address;
    record.netmailBoards[slot] = static_cast<uint8_t>(10 + slot);
    ++slot;
  }
  return record;
}

bool shows(const tui::ScreenImage& image, const std::string& text) { return image.text().find(text) != std::string::npos; }

// Fields of the address form: slot s has its address at 2s and its board at 2s + 1.
std::string toAddressOfSlot(int slot) { return repeat("{Down}", 2 * slot); }

TEST(AddressForm, ClearedAkasCloseUpWithTheirBoards) {
  ConfigRecord start = withAddresses({{2, 280, 5, 0}, {2, 280, 1, 0}, {2, 280, 2, 0}, {2, 280, 3, 0}, {2, 280, 4, 0}, {2, 280, 5, 9}});
  // Empties the address of slot 3, then that of slot 4. Slot 5 moves up into slot 3 with its board
  // 15, and slots 4 and 5 end with no address and board 0.
  FormBench bench(toAddressOfSlot(3) + erase(25) + "{Down}{Down}" + erase(25) + "{F10}", start);
  runAddressForm(bench.session);
  ConfigRecord expected = start;
  expected.addresses[3] = {2, 280, 5, 9};
  expected.netmailBoards[3] = 15;
  expected.addresses[4] = expected.addresses[5] = {};
  expected.netmailBoards[4] = expected.netmailBoards[5] = 0;
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  EXPECT_TRUE(bench.session.addressesChanged);
  EXPECT_EQ(bench.desktop.windowCount(), 1u);  // only the status line is left
}

// A change of board alone leaves addressesChanged false, as does an address without a zone, which
// is not stored. "3.1" typed over the primary is read as node and point, so 2:280 is kept from the
// old address. The erase removes the old characters left after the cursor, and Esc still keeps the
// edit.
TEST(AddressForm, TypedAddressesAndBoardsAreStoredAndAnUnchangedTableIsNotReported) {
  struct Case {
    std::string keys;
    FidoAddress primary, aka1;
    uint8_t board0, board1;
    bool changed;
  } cases[] = {
      {"{F10}", {2, 280, 5, 0}, {}, 10, 0, false},
      {"{Down}7{F10}", {2, 280, 5, 0}, {}, 7, 0, false},
      {"{Down}{Down}1:100/3.4{Down}{Bksp}200{F10}", {2, 280, 5, 0}, {1, 100, 3, 4}, 10, 200, true},
      {"{Down}{Down}9/1{F10}", {2, 280, 5, 0}, {0, 9, 1, 0}, 10, 0, false},  // no zone: the slot stays unused
      {"3.1" + erase(10) + "{Esc}", {2, 280, 3, 1}, {}, 10, 0, true},
  };
  for (const auto& c : cases) {
    ConfigRecord start = withAddresses({{2, 280, 5, 0}});
    FormBench bench(c.keys, start);
    runAddressForm(bench.session);
    ConfigRecord expected = start;
    expected.addresses[0] = c.primary;
    expected.netmailBoards[0] = c.board0;
    // Slot 1 is set only where the case stores an aka; otherwise it stays as in the fresh record.
    if (c.aka1.zone != 0) {
      expected.addresses[1] = c.aka1;
      expected.netmailBoards[1] = c.board1;
    }
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.keys;
    EXPECT_EQ(bench.session.addressesChanged, c.changed) << c.keys;
  }
}

// Each refusal beeps, shows the error box and keeps the sysop in the field until a valid value is
// typed, and the x after {Snap} closes the box. Enter and F10 both run the check. An address with
// no zone is refused, and board 201 is too large while 200 is accepted.
TEST(AddressForm, ChecksKeepTheSysopInTheField) {
  struct Case {
    std::string keys, error;
    FidoAddress primary;
    uint8_t board0;
  } cases[] = {
      {erase(25) + "{Enter}{Snap}x2:250/1{F10}", "This field cannot be empty!", {2, 250, 1, 0}, 0},
      {erase(25) + "{F10}{Snap}x2:250/1{F10}", "This field cannot be empty!", {2, 250, 1, 0}, 0},
      {erase(25) + "250/1{Enter}{Snap}x2:250/1{F10}", "Zone cannot be 0", {2, 250, 1, 0}, 0},
      {"2:250/1{Down}201{Enter}{Snap}x{Snap}200{F10}", "Board Number too large!", {2, 250, 1, 0}, 200},
  };
  for (const auto& c : cases) {
    FormBench bench(c.keys, freshConfigRecord(false));
    runAddressForm(bench.session);
    EXPECT_TRUE(shows(bench.snap(0), "[ Error ]")) << c.keys;
    EXPECT_TRUE(shows(bench.snap(0), c.error)) << c.keys;
    EXPECT_EQ(bench.screen.beeps(), 1) << c.keys;
    // Only the board case takes a second snapshot, after its error box is closed.
    if (bench.screen.snapshots().size() > 1) {
      // The refused field is emptied and edited again.
      EXPECT_EQ(bench.snap(1).line(4).substr(54, 3), "   ") << c.keys;
      EXPECT_EQ(bench.snap(1).attr(4, 55), colourAttributes().editedField);
    }
    ConfigRecord expected = freshConfigRecord(false);
    expected.addresses[0] = c.primary;
    expected.netmailBoards[0] = c.board0;
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.keys;
  }
}

TEST(AddressForm, ScreenLayout) {
  // One {Down} moves from the primary address to its board, so the snapshot shows that board field
  // in the edit colour.
  FormBench bench("{Down}{Snap}{F10}", withAddresses({{2, 280, 5, 0}, {21, 1, 2, 3}}));
  runAddressForm(bench.session);
  auto rows = readableScreen(bench.snap(0));
  EXPECT_EQ(rows[3], "     +---------[System Addresses & Net Mail Boards]---------+");
  EXPECT_EQ(rows[4], "     | Primary Address   2:280/5.0                     10   |");
  EXPECT_EQ(rows[5], "     |   AKA  1          21:1/2.3                      11   |");
  EXPECT_EQ(rows[19], "     |   AKA 15                                             |");
  EXPECT_EQ(rows[20], "     +------------------------------------------------------+");
  EXPECT_EQ(rows[23], " Specify addresses in the form: z:n/n.p");
  const auto& shot = bench.snap(0);
  EXPECT_EQ(shot.attr(6, 1), 0x22);    // backdrop
  EXPECT_EQ(shot.attr(3, 5), 0x6E);    // border
  EXPECT_EQ(shot.attr(3, 15), 0x60);   // title
  EXPECT_EQ(shot.attr(4, 7), 0x6F);    // label
  EXPECT_EQ(shot.attr(4, 25), 0x67);   // field
  EXPECT_EQ(shot.attr(4, 55), 0x7E);   // the board being edited
}

// Fields of the domain form: entry e has its zone at 2e and its name at 2e + 1.
TEST(DomainForm, ZoneZeroLosesItsNameAndEntriesComeBackSortedByZone) {
  // Typing 0 over the first entry's zone makes the entry unused, so its name is dropped. 24 {Down}
  // keys reach entry 12, which gets zone 10 and the name " Ten  ", stored as "Ten". "Orphan" on
  // entry 13 has no zone and is lost, and 70000 on entry 14 is refused and left empty after x.
  // Sorting by zone gives zones 2 to 6, then 10, then 24 to 29, with unused entries last.
  std::string keys = "0" + repeat("{Down}", 24) + "10{Down}" + " Ten  " + "{Down}{Down}Orphan" + "{Down}70000{Enter}{Snap}x{F10}";
  FormBench bench(keys);
  runDomainForm(bench.session);
  ConfigRecord expected = freshConfigRecord(false);
  auto& d = expected.domains;
  for (size_t i = 0; i < 5; ++i) d[i] = d[i + 1];
  // Resetting the whole entry first keeps every other byte of it zero.
  d[5] = DomainEntry{};
  setText(d[5].name, "Ten");
  d[5].zone = 10;
  // entries 6 to 11 are zones 24 to 29 as before; the old zone 1 is now unused and empty
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  EXPECT_TRUE(shows(bench.snap(0), "Zone number too large!"));
}

// Provides a temporary directory holding a subdirectory "mail", and a start record whose four mail
// paths name it with the whole path upper-cased, so they differ in case from the directory on
// disk. The origin is set because the form refuses an empty one.
struct DirectoryBench {
  DirectoryBench() {
    dir.makeDirectory("mail");
    start = freshConfigRecord(false);
    for (auto* field : {&start.messageBasePath, &start.netmailPath, &start.inboundPath, &start.outboundPath}) {
      setText(*field, upper(dir.path()) + "/MAIL");
    }
    setText(start.defaultOrigin, "Somewhere");
  }
  std::string upper(const std::string& text) const { return upperCased(text); }
  TempDir dir;
  ConfigRecord start;
};

// Paths keep the case typed; an existing directory is found whatever the case it is typed in,
// and a missing one is created with the name as typed.
TEST(DirectoryForm, TrailingSeparatorGoesAndMissingDirectoriesAreCreatedOrKept) {
  // An empty answer marks a path that already exists, so no question is asked. Enter takes the
  // default Yes, while n and Esc both keep the path without creating anything. Every trailing
  // separator is removed, however many are typed.
  struct Case {
    std::string typed, answer, stored;
    const char* created;  // the name of the directory made, exactly
  } cases[] = {
      {"/mail/", "", "/mail", nullptr},
      {"/MAIL///", "", "/MAIL", nullptr},
      {"/msgbase", "{Enter}", "/msgbase", "msgbase"},
      {"/MsgBase", "y", "/MsgBase", "MsgBase"},
      {"/new/", "n", "/new", nullptr},
      {"/new", "{Esc}", "/new", nullptr},
  };
  for (const auto& c : cases) {
    DirectoryBench setup;
    std::string base = setup.dir.path();
    // The first field is cleared and retyped. Enter runs the directory check, and {Snap} records
    // the question, if any, before the answer keys.
    FormBench bench(erase(40) + base + c.typed + "{Enter}{Snap}" + c.answer + "{F10}", setup.start);
    runDirectoryForm(bench.session);
    ConfigRecord expected = setup.start;
    setText(expected.messageBasePath, base + c.stored);
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.typed << c.answer;
    bool asked = !c.answer.empty();
    auto rows = readableScreen(bench.snap(0));
    EXPECT_EQ(rows[12].substr(20) == "|      Subdirectory does not exist.       |           |", asked) << rows[12];
    EXPECT_EQ(rows[13].substr(20) == "|            Create it? [Y/n]             |           |", asked) << rows[13];
    std::vector<std::string> names;
    // The directory must hold "mail" and, when one is created, exactly the name typed, with its
    // case.
    for (const auto& entry : std::filesystem::directory_iterator(base)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    std::vector<std::string> expectedNames = {"mail"};
    if (c.created != nullptr) expectedNames.insert(expectedNames.begin(), c.created);
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames) << c.typed << c.answer;
  }
}

// Each case types a refused value, closes the error box with x and then types a value that passes.
// A directory whose parents are missing cannot be created even after Enter accepts the question.
// The log level field, six {Down} keys down, refuses 4. Bad board 201 is too large, and the
// origin, nine keys down, cannot be left empty.
TEST(DirectoryForm, RefusedValuesAreReportedAndEditedAgain) {
  struct Case {
    std::string keys, error;
    void (*expect)(ConfigRecord&);
  } cases[] = {
      {erase(40) + "{Enter}{Snap}x/TMP{F10}", "This field cannot be empty!",
       [](ConfigRecord& r) { setText(r.messageBasePath, "/TMP"); }},
      {erase(40) + "/no/such/parent/dir{Enter}{Enter}{Snap}x" + erase(40) + "/tmp{F10}", "Unable to create directory!",
       [](ConfigRecord& r) { setText(r.messageBasePath, "/tmp"); }},
      {repeat("{Down}", 6) + "4{Enter}{Snap}x2{F10}", "Invalid Log Level!", [](ConfigRecord& r) { r.logFormat = 2; }},
      {repeat("{Down}", 7) + "201{Enter}{Snap}x17{Down}200{F10}", "Board Number too large!",
       [](ConfigRecord& r) { r.badBoard = 17, r.dupeBoard = 200; }},
      {repeat("{Down}", 9) + erase(51) + "{F10}{Snap}xNew origin{F10}", "This field cannot be empty!",
       [](ConfigRecord& r) { setText(r.defaultOrigin, "New origin"); }},
  };
  for (const auto& c : cases) {
    DirectoryBench setup;
    FormBench bench(c.keys, setup.start);
    runDirectoryForm(bench.session);
    EXPECT_TRUE(shows(bench.snap(0), c.error)) << c.keys;
    ConfigRecord expected = setup.start;
    c.expect(expected);
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.keys;
  }
}

// Unlike the Ambrel help file, log names keep their directory and case. The third {Down} reaches
// the log level field, whose help line is captured, and the status line is empty once the form
// ends.
TEST(DirectoryForm, LogNamesKeepTheCaseTypedAndTheStatusLineIsClearedAtTheEnd) {
  DirectoryBench setup;
  FormBench bench(repeat("{Down}", 4) + "/var/log/orvex.log{Down}Auto.log{Down}{Snap}{F10}", setup.start);
  runDirectoryForm(bench.session);
  ConfigRecord expected = setup.start;
  setText(expected.logFileName, "/var/log/orvex.log");
  setText(expected.autoAddedLog, "Auto.log");
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  EXPECT_EQ(readable(bench.snap(0).line(23)), " 0 = Normal  1 = Verbose  2 = FrontDoor format  3 = Binkley Format");
  EXPECT_EQ(readable(bench.screen.image().line(23)), "");
}

// Fills uplinks 0 to 2 with addresses in zones 1 and 2 and all four text fields, leaving the other
// uplinks as in the fresh record.
ConfigRecord withUplinks() {
  ConfigRecord record = freshConfigRecord(false);
  auto uplink = [&](size_t i, FidoAddress address, const char* areas, const char* robot, const char* password) {
    record.uplinks[i].address = address;
    setText(record.uplinks[i].areasFile, areas);
    setText(record.uplinks[i].robotName, robot);
    setText(record.uplinks[i].password, password);
  };
  uplink(0, {1, 100, 5, 0}, "BACKBONE.NA", "AREAFIX", "ONE");
  uplink(1, {2, 250, 1, 0}, "EUROPE.NA", "AREAFIX", "TWO");
  uplink(2, {2, 250, 2, 0}, "LOCAL.NA", "AREAMGR", "THREE");
  return record;
}

// Fields of the Ambrel form: receipt 0, rescan 1, help file 2, uplink u from 3 + 4u on.
TEST(AmbrelForm, ClearedUplinkLosesItsFieldsAndNamesLoseTheirDirectories) {
  // y and n set the receipt and rescan options, and the help file loses "c:\x\". Four {Down} keys
  // from uplink 0 reach uplink 1's address, which is erased, and eight more reach uplink 3, which
  // is filled. The emptied uplink loses all its fields and the one after it moves up. The new
  // uplink, typed in lower case, is stored with its robot name and password upper-cased and its
  // areas file without its directory.
  std::string keys = "y{Down}n{Down}c:\\x\\help.txt{Down}" + repeat("{Down}", 4) + erase(22) + repeat("{Down}", 8) +
                     "3:1/1{Down}c:\\l\\up.lst{Down}areamgr{Down}pw{F10}";
  FormBench bench(keys, withUplinks());
  runAmbrelForm(bench.session);
  ConfigRecord expected = withUplinks();
  // The cast is needed because the bit operations yield int.
  expected.optionsB = static_cast<uint8_t>((expected.optionsB | options::keepAmbrelReceipt) & ~options::allowRescanRequest);
  setText(expected.ambrelHelpFile, "help.txt");
  expected.uplinks[1] = expected.uplinks[2];
  expected.uplinks[2] = UplinkEntry{};
  expected.uplinks[2].address = {3, 1, 1, 0};
  setText(expected.uplinks[2].areasFile, "up.lst");
  setText(expected.uplinks[2].robotName, "AREAMGR");
  setText(expected.uplinks[2].password, "PW");
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
}

TEST(AmbrelForm, UplinksComeBackSortedAndTheLayoutShowsThem) {
  // The first uplink moves behind the others when its zone becomes 3; a help file typed
  // with '/' loses its directory too.
  FormBench bench("{Down}{Down}/etc/help.txt{Down}{Home}3{Snap}{F10}", withUplinks());
  runAmbrelForm(bench.session);
  ConfigRecord expected = withUplinks();
  setText(expected.ambrelHelpFile, "help.txt");
  UplinkEntry moved = expected.uplinks[0];
  moved.address.zone = 3;
  expected.uplinks[0] = expected.uplinks[1];
  expected.uplinks[1] = expected.uplinks[2];
  expected.uplinks[2] = moved;
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  auto rows = readableScreen(bench.snap(0));
  EXPECT_EQ(rows[4], "  | Keep Ambrel Receipt      N         Allow Rescan Request      Y            |");
  EXPECT_EQ(rows[7], "  |    ---------------------- Forward Link Requests ----------------------    |");
  EXPECT_EQ(rows[9], "  |    Uplink                  Areas file      Send to    Password            |");
  // Passwords show as stars.
  EXPECT_EQ(rows[11], "  |    3:100/5.0               BACKBONE.NA     AREAFIX    ***                 |");
  EXPECT_EQ(rows[12], "  |    2:250/1.0               EUROPE.NA       AREAFIX    ***                 |");
  EXPECT_EQ(rows[23], " Network address of uplink");
}

TEST(ProductCodeForm, CodesAreReadAsHexadecimal) {
  // Fields 0 to 4 are the left column, 5 to 9 the right one.
  FormBench bench("{Down}{Del}{Del}{Down}{Down}{Down}1a{Down}1ff{Down}zz{Down}{Snap}0X7{F10}");
  runProductCodeForm(bench.session);
  ConfigRecord expected = freshConfigRecord(false);
  expected.productCodes = {0x1A, 0, 0x35, 0x3F, 0x1A, 0xFF, 0, 0x07, 0, 0};
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
  auto rows = readableScreen(bench.snap(0));
  EXPECT_EQ(rows[10], "                    |  1A        1FF     |");
  EXPECT_EQ(rows[11], "                    |            ZZ      |");
  EXPECT_EQ(rows[24 - 1], " Type 2+ product codes (in hex!)");
}

// Fields of the other parameters form, in the order Enter visits them.
enum OtherField { CheckBad, Arcmail06, DupeRecords, AutoAdd, PacketSize, Swap, Environment, Truncate, SingleBundle,
                  ReturnReceipt, Forward, ReplyDays, ReplyFile, SysopName };

// One key or number goes to each field in OtherField order, so the enum must follow the order the
// form visits. "jOHN o'neil" comes back with each word capitalised and the rest in lower case.
TEST(OtherParametersForm, EveryFieldReachesItsBitOrNumber) {
  std::string keys = "y{Down}Y{Down}50{Down}y{Down}250{Down}e{Down}f{Down}d{Down}y{Down}y{Down}y{Down}7{Down}"
                     "reply.txt{Down}jOHN o'neil{F10}";
  FormBench bench(keys);
  runOtherParametersForm(bench.session);
  ConfigRecord expected = freshConfigRecord(false);
  expected.optionsA = 0x01 | 0x02 | 0x04 | 0x20 | 0x40;  // Binkley cleared: F
  expected.optionsB = 0x01 | 0x08 | 0x20;                // delete-sent, single bundle, rescan kept, EMS
  expected.dupeRecords = 50;
  expected.maxPacketSize = 250;
  expected.replyDays = 7;
  setText(expected.replyTextFile, "reply.txt");
  setText(expected.sysopName, "John O'neil");
  EXPECT_EQ(recordDifference(bench.session.config, expected), "same");
}

// The letters D, E, X and B show the four combinations of bits 0x20 and 0x40. A letter in either
// case stores its pair, no key keeps the old pair, and the other bits, 0x0A, stay untouched. The
// shown letter is read from row 10, column 32.
TEST(OtherParametersForm, SwapLettersShowAndStoreBothBits) {
  struct Case {
    uint8_t bits;
    char shown;
    const char* typed;
    uint8_t stored;
  } cases[] = {
      {0x00, 'D', "b", 0x60}, {0x20, 'E', "x", 0x40}, {0x40, 'X', "E", 0x20}, {0x60, 'B', "d", 0x00}, {0x60, 'B', "", 0x60},
  };
  for (const auto& c : cases) {
    ConfigRecord start = freshConfigRecord(false);
    start.optionsB = static_cast<uint8_t>(0x0A | c.bits);
    FormBench bench(repeat("{Down}", Swap) + "{Snap}" + c.typed + "{F10}", start);
    runOtherParametersForm(bench.session);
    EXPECT_EQ(bench.snap(0).chars[10][32], static_cast<uint8_t>(c.shown)) << c.typed;
    ConfigRecord expected = start;
    expected.optionsB = static_cast<uint8_t>(0x0A | c.stored);
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.typed;
  }
}

// 20 is refused but 0 and 50 are accepted, and 99999 is refused while 65535 passes. One {Up} from
// the first field wraps round to the sysop name, which cannot be left empty. That case leaves the
// fresh record's 3000 as it was.
TEST(OtherParametersForm, DupeRecordsBelowFiftyAndAnEmptySysopNameAreRefused) {
  struct Case {
    std::string keys, error;
    uint16_t dupes;
    const char* sysop;
  } cases[] = {
      {repeat("{Down}", DupeRecords) + "20{Enter}{Snap}x0{F10}", "You've got to be kidding!", 0, ""},
      {repeat("{Down}", DupeRecords) + "20{Enter}{Snap}x50{F10}", "You've got to be kidding!", 50, ""},
      {repeat("{Down}", DupeRecords) + "99999{Enter}{Snap}x65535{F10}", "You've got to be kidding!", 65535, ""},
      {repeat("{Up}", 1) + "{Enter}{Snap}xJoe{F10}", "This field cannot be empty!", 3000, "Joe"},
  };
  for (const auto& c : cases) {
    FormBench bench(c.keys);
    runOtherParametersForm(bench.session);
    EXPECT_TRUE(shows(bench.snap(0), c.error)) << c.keys;
    ConfigRecord expected = freshConfigRecord(false);
    expected.dupeRecords = c.dupes;
    setText(expected.sysopName, c.sysop);
    EXPECT_EQ(recordDifference(bench.session.config, expected), "same") << c.keys;
  }
}

TEST(ArchiverForms, CommandLinesAreTrimmedAndDecompressionRowsMapToTheirKinds) {
  // Seven {Down} keys reach the first free command line, slot 7, where the leading spaces are
  // trimmed, and two more keys reach slot 9.
  FormBench packers(repeat("{Down}", 7) + "  Rar.Exe a{Down}{Down}" + "Zip.Exe -9{F10}");
  runCompressionForm(packers.session);
  ConfigRecord expected = freshConfigRecord(false);
  setText(expected.packers[7], "Rar.Exe a");
  setText(expected.packers[9], "Zip.Exe -9");
  EXPECT_EQ(recordDifference(packers.session.config, expected), "same");

  // Rows: ARC, Arj, Lha, PAK, PkArc/PkPak, PkZip, Zoo, Unknown.
  FormBench unpackers("{Down}{Down}" + erase(30) + "lha x{Down}{Down}{Down}{Snap}{Down}{Down}unknown{F10}");
  runDecompressionForm(unpackers.session);
  expected = freshConfigRecord(false);
  setText(expected.unpackers[4], "lha x");
  setText(expected.unpackers[7], "unknown");
  EXPECT_EQ(recordDifference(unpackers.session.config, expected), "same");
  auto rows = readableScreen(unpackers.snap(0));
  EXPECT_EQ(rows[12], "     | PkZip          PKUnZip.Exe -ed -o               |");
  EXPECT_EQ(rows[23], " Specify program and arguments for mail compressed with PkZip");
}

}  // namespace
}  // namespace orv::editor

// Bundle names (2D and 4D forms, day codes, sequence characters and the removal of empty old
// bundles), the pending bundle of a flow file's text, and how an archiver command is split.
#include <gtest/gtest.h>

#include "packer/archiver.h"
#include "packer/bundle_names.h"
#include "packer/flow_files.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// One bundleBaseName call: both addresses, the arcmail06 flag and capability as passed, and the
// expected eight hex digits.
struct BaseNameCase {
  FidoAddress own, destination;
  bool arcmail06;
  std::uint16_t capability;
  const char* expected;
};

TEST(BundleNames, BaseNameFromTheAddressDifference) {
  const FidoAddress own{2, 250, 10, 0};
  // Each part is own minus destination, cut to its width. The 2D form has four digits each of net
  // and node: own node 10 minus node 0 gives 000A. The 4D form has one zone digit, two net, two
  // node and three point digits: 1:1/1 to 3:300/400 gives zone 1-3=-2 as E, net 1-300=-299 as D5,
  // node 1-400=-399 as 71, and point 000. These cases use the 4D form for another zone unless
  // arcmail06 is set with capability 0, and whenever either side is a point.
  const BaseNameCase cases[] = {
      {own, {2, 250, 0, 0}, false, 1, "0000000A"},
      {own, {2, 251, 0, 0}, false, 1, "FFFF000A"},
      {own, {1, 234, 5, 0}, false, 1, "11005000"},         // zone 1, net 16, node 5, point 0
      {own, {1, 234, 5, 0}, true, 0, "00100005"},          // old-style names for a type 2 node
      {own, {1, 234, 5, 0}, true, 1, "11005000"},          // a type 2+ node keeps the 4D form
      {own, {2, 250, 0, 3}, true, 0, "0000AFFD"},          // a point always gets the 4D form
      {{2, 250, 10, 7}, {2, 250, 10, 0}, false, 1, "00000007"},  // so does an own point
      {{1, 1, 1, 0}, {3, 300, 400, 0}, false, 1, "ED571000"},     // each part modulo its width
  };
  for (const BaseNameCase& c : cases)
    EXPECT_EQ(bundleBaseName(c.own, c.destination, c.arcmail06, c.capability), c.expected) << c.expected;
}

TEST(BundleNames, DayCodes) {
  // dayCode takes 0 for Sunday through 6 for Saturday.
  const char* expected[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
  for (int day = 0; day < 7; ++day) EXPECT_EQ(dayCode(day), expected[day]);
  // Either case is accepted; a bare day code without a sequence character, or a name without a
  // base and dot, is not.
  EXPECT_TRUE(hasDayCodeExtension("0000000A.MO1"));
  EXPECT_TRUE(hasDayCodeExtension("0000000a.su9"));
  EXPECT_FALSE(hasDayCodeExtension("0000000A.FLO"));
  EXPECT_FALSE(hasDayCodeExtension("0000000A.MO"));
  EXPECT_FALSE(hasDayCodeExtension("MO1"));
}

struct SequenceCase {
  const char* title;
  std::vector<std::pair<std::string, std::string>> files;  // name and contents
  const char* expected;                                    // on a Monday
  std::vector<std::string> left;                           // the directory afterwards
};

TEST(BundleNames, SequenceCharactersAndEmptyBundlesOfOtherDays) {
  // chooseBundle counts on from the highest sequence character of today's base (1 to 9, then A to
  // Z) and leaves gaps. Empty bundles of that base are removed for any day, but an empty one of
  // today still raises the count. After Z the first free name is taken, so a truncated and removed
  // MO1 is used again. Other bases, other extensions and longer extensions are left alone.
  const SequenceCase cases[] = {
      {"none yet", {}, "0000000A.MO1", {}},
      {"next after two", {{"0000000A.MO1", "zip"}, {"0000000A.MO2", "zip"}}, "0000000A.MO3",
       {"0000000A.MO1", "0000000A.MO2"}},
      {"an empty one of today still counts", {{"0000000A.MO1", "zip"}, {"0000000A.MO2", ""}}, "0000000A.MO3",
       {"0000000A.MO1"}},
      {"9 is followed by A", {{"0000000A.MO9", "zip"}}, "0000000A.MOA", {"0000000A.MO9"}},
      {"and A by B", {{"0000000A.MO9", "zip"}, {"0000000A.MOA", "zip"}}, "0000000A.MOB",
       {"0000000A.MO9", "0000000A.MOA"}},
      {"a gap is not filled", {{"0000000A.MO5", "zip"}}, "0000000A.MO6", {"0000000A.MO5"}},
      {"other days: empty ones go, full ones stay", {{"0000000A.TU1", ""}, {"0000000A.SU4", "zip"}}, "0000000A.MO1",
       {"0000000A.SU4"}},
      {"lower case is another day", {{"0000000A.mo1", ""}, {"0000000A.mo2", "zip"}}, "0000000A.MO1",
       {"0000000A.mo2"}},
      {"Z is the last", {{"0000000A.MOY", "zip"}}, "0000000A.MOZ", {"0000000A.MOY"}},
      {"after Z the first name the mailer has sent", {{"0000000A.MO1", "zip"}, {"0000000A.MOZ", "zip"}},
       "0000000A.MO2", {"0000000A.MO1", "0000000A.MOZ"}},
      {"a truncated one is free again", {{"0000000A.MO1", ""}, {"0000000A.MOZ", "zip"}}, "0000000A.MO1",
       {"0000000A.MOZ"}},
      {"a name no mailer can send is never continued", {{"0000000A.MO[", "zip"}}, "0000000A.MO1",
       {"0000000A.MO[", }},
      {"other bases and files that are no bundles stay",
       {{"0000000B.TU1", ""}, {"0000000A.FLO", ""}, {"0000000A.PKT", ""}, {"0000000A.MO12", ""}}, "0000000A.MO1",
       {"0000000A.FLO", "0000000A.MO12", "0000000A.PKT", "0000000B.TU1"}},
  };
  for (const SequenceCase& c : cases) {
    // A fresh directory per case, so no file from another case counts.
    TempDir dir;
    for (const auto& [name, contents] : c.files) dir.writeFile(name, contents);
    BundleChoice choice = chooseBundle(dir.path(), "0000000A", "MO");
    EXPECT_EQ(choice.path, dir.file(c.expected)) << c.title;
    EXPECT_FALSE(choice.existing) << c.title;
    std::vector<std::string> left;
    // The comparison depends on order, and the expected lists are in name order.
    for (const DirEntry& entry : findFiles(dir.file("*"))) left.push_back(entry.name);
    EXPECT_EQ(left, c.left) << c.title;
  }
}

// When all 35 names of the day wait for the mailer, the newest of them takes the packet.
TEST(BundleNames, AllNamesOfTheDayTakenGivesTheNewestBundle) {
  TempDir dir;
  const std::string sequence = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  for (std::size_t i = 0; i < sequence.size(); ++i) {
    std::string name = std::string("0000000A.MO") + sequence[i];
    dir.writeFile(name, "zip");
    // Times rise with the sequence index, except for K, which is set newest. Getting K back shows
    // that the choice goes by modification time and not by the last name.
    setModifiedTime(dir.file(name), 1765555200 + (sequence[i] == 'K' ? 100 : static_cast<long>(i)));
  }
  BundleChoice choice = chooseBundle(dir.path(), "0000000A", "MO");
  EXPECT_EQ(choice.path, dir.file("0000000A.MOK"));
  EXPECT_TRUE(choice.existing);
  // No bundle is removed when all are taken and full.
  EXPECT_EQ(findFiles(dir.file("*")).size(), sequence.size());
}

struct FlowTextCase {
  const char* text;
  std::optional<std::string> pending;
};

TEST(FlowFileText, TheLastBundleListedIsPending) {
  // A bundle is a listed file whose extension is a day code. Lines with ^, # or no prefix count,
  // and blanks around a name are trimmed. Lines with ~ or ! are skipped. CR, LF or CRLF ends a
  // line, and a last line without an ending still counts.
  const FlowTextCase cases[] = {
      {"^/out/0000000A.TU1\n^/out/1234ABCD.PKT\n", "/out/0000000A.TU1"},  // whatever its day
      {"^/out/1234ABCD.PKT\n#/out/2234ABCD.PKT\n", std::nullopt},
      {"", std::nullopt},
      {"^/out/0000000A.MO1\r^/out/0000000A.MO2\r", "/out/0000000A.MO2"},  // lines ended by CR
      {"#/out/0000000A.MO1\r\n  /out/0000000A.FR3  \r\n\r\n", "/out/0000000A.FR3"},
      {"^/out/0000000A.MO1\n~/out/0000000A.MO2\n!/out/0000000A.MO3\n", "/out/0000000A.MO1"},  // sent ones
      {"^/out/0000000a.we1", "/out/0000000a.we1"},
      {"^/out.mo/1234ABCD.PKT\n", std::nullopt},  // a day code in a directory name is no bundle
  };
  for (const FlowTextCase& c : cases) EXPECT_EQ(lastBundleInFlowFile(c.text), c.pending) << c.text;
}

TEST(FlowFiles, NamesAndZoneDirectories) {
  // The name is net and node in four hex digits each, so 250 gives 00FA. Status 0, 1 and 2 give
  // FLO, HLO and CLO, and 7 gives FLO.
  EXPECT_EQ(flowFileName({2, 250, 0, 0}, 0), "00FA0000.FLO");
  EXPECT_EQ(flowFileName({2, 250, 0, 3}, 1), "00FA0000.HLO");  // a point shares its node's
  EXPECT_EQ(flowFileName({1, 234, 5, 0}, 2), "00EA0005.CLO");
  EXPECT_EQ(flowFileName({1, 234, 5, 0}, 7), "00EA0005.FLO");
  // The own zone keeps the base directory. Another zone appends its number in three hex digits
  // after dropping a trailing slash, so 42 gives 02A.
  EXPECT_EQ(zoneOutboundDirectory("/nonexistent/out", 2, 2), "/nonexistent/out");
  EXPECT_EQ(zoneOutboundDirectory("/nonexistent/out/", 2, 1), "/nonexistent/out.001");
  EXPECT_EQ(zoneOutboundDirectory("/nonexistent/out", 2, 42), "/nonexistent/out.02A");
}

TEST(ArchiverCommands, OptionsAreSplitAtBlanks) {
  // The options are split at runs of blanks, and the bundle and packet are appended after them.
  ArchiverCommand zip = parseArchiverCommand("zip -j -m");
  EXPECT_EQ(archiverArguments(zip, "/o/B.MO1", "/o/P.PKT"),
            (std::vector<std::string>{"zip", "-j", "-m", "/o/B.MO1", "/o/P.PKT"}));
  EXPECT_EQ(archiverArguments(parseArchiverCommand("arc"), "b", "p"), (std::vector<std::string>{"arc", "b", "p"}));
  EXPECT_EQ(archiverArguments(parseArchiverCommand("  lha  a   /m  "), "b", "p"),
            (std::vector<std::string>{"lha", "a", "/m", "b", "p"}));
  EXPECT_TRUE(parseArchiverCommand("").program.empty());
}

}  // namespace
}  // namespace orv

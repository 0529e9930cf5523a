// The Hudson base files as INDEX, PACK, KILL, SORT, LINK and CHECK read them. The input is the first
// byte, which picks the command, and the base files (see fuzz_support.h for the layout). The
// command runs whole, in-process, on a sample system; afterwards nothing outside the base may
// have changed, and a run that succeeded leaves a base whose files agree: one index record per
// header, counters that count the live headers, text blocks inside MSGTXT.BBS after PACK, the
// same messages after SORT and LINK, and no change at all after CHECK.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "msgbase/base_swap.h"
#include "msgbase/records.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

const std::array<const char*, 9> baseFiles = {headerFileName,   textFileName,  indexFileName,
                                              toIndexFileName,  infoFileName,  lastReadFileName,
                                              usersFileName,    echomailListFileName, netmailListFileName};

// Whether the run ends with INDEX (itself, or as its follow-up).
enum class Indexes { never, always, whenKilling };
struct Command {
  std::vector<std::string> args;
  Indexes indexes;
};
const std::array<Command, 9> commands = {{
    {{"INDEX"}, Indexes::always},
    {{"PACK"}, Indexes::always},
    {{"PACK", "/B"}, Indexes::always},
    {{"KILL", "/U"}, Indexes::never},
    {{"KILL", "/B1", "/N1", "/P"}, Indexes::whenKilling},  // PACK and INDEX follow when it killed
    {{"SORT"}, Indexes::never},
    {{"LINK"}, Indexes::never},
    {{"LINK", "/C"}, Indexes::never},
    {{"CHECK"}, Indexes::never},  // reads only: nothing at all may change
}};

// The header without what LINK may change (the subject too with /C).
MessageHeader unlinked(MessageHeader header, bool cleansSubjects) {
  header.prevReply = header.nextReply = 0;
  if (cleansSubjects) header.subject = {};
  return header;
}

void checkIndexAgrees(const std::string& base) {
  std::vector<MessageHeader> headers = readHeaders(base);
  std::vector<MessageIndexEntry> index = readIndex(base);
  std::vector<ToIndexEntry> toIndex = readToIndex(base);
  FUZZ_CHECK(index.size() == headers.size());
  FUZZ_CHECK(toIndex.size() == headers.size());
  MessageBaseInfo info = readBaseInfo(base);
  std::array<std::uint16_t, maxBoards> live{};
  std::uint16_t total = 0;
  for (std::size_t i = 0; i < headers.size(); ++i) {
    const MessageHeader& h = headers[i];
    FUZZ_CHECK(index[i].board == h.board);
    FUZZ_CHECK(index[i].msgNum == (h.isDeleted() ? MessageIndexEntry::deletedNumber : static_cast<std::int16_t>(h.msgNum)));
    if (!h.isDeleted() && h.board >= 1 && h.board <= maxBoards) {
      ++live[h.board - 1];
      ++total;
    }
  }
  FUZZ_CHECK(info.activeMsgs == live);
  FUZZ_CHECK(info.totalActive == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const Command& command = commands[data[0] % commands.size()];
  auto parts = splitParts(std::span(data + 1, size - 1), baseFiles.size());

  FuzzSystem fuzz;
  const std::string base = fuzz.system.baseDir();
  for (std::size_t i = 0; i < baseFiles.size(); ++i) {
    std::string path = fuzz.baseFile(baseFiles[i]);
    if (parts[i]) writeFileBytes(path, *parts[i]);
    else std::remove(path.c_str());
  }
  std::vector<MessageHeader> before = readHeaders(base);
  std::vector<TextBlock> textBefore = readTextFile(base);
  Snapshot outside = fuzz.everythingBut({"msgbase/", "config/"});
  const std::string& word = command.args[0];
  if (word == "CHECK") {
    Snapshot everything = fuzz.everythingBut({});
    int status = fuzz.orvtools(command.args);
    FUZZ_CHECK(status == 1 || isProgramStatus(status));  // 1: it found something wrong
    FUZZ_CHECK_UNCHANGED(everything, fuzz.everythingBut({}));
    return 0;
  }

  int status = fuzz.orvtools(command.args);

  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"msgbase/", "config/"}));
  if (status != 0) return 0;
  FUZZ_CHECK(!fuzz.system.dir.exists(std::string("msgbase/") + swapMarkerFileName));

  std::vector<MessageHeader> after = readHeaders(base);
  bool indexed = command.indexes == Indexes::always || (command.indexes == Indexes::whenKilling && after != before);
  if (indexed && !after.empty()) checkIndexAgrees(base);
  if ((word == "PACK" || (word == "KILL" && indexed)) && !after.empty()) {
    std::size_t blocks = readTextFile(base).size();
    for (const MessageHeader& h : after) {
      FUZZ_CHECK(!h.isDeleted());
      FUZZ_CHECK(std::size_t{h.startBlock} + h.numBlocks <= blocks);
    }
  }
  if (word == "KILL") FUZZ_CHECK(after.size() <= before.size());
  if (word == "SORT" || word == "LINK") {
    // The same messages with the same text: SORT only orders the headers, LINK only chains them.
    FUZZ_CHECK(after.size() == before.size());
    FUZZ_CHECK(readTextFile(base) == textBefore);
    if (word == "LINK") {
      bool cleans = command.args.size() > 1;
      for (std::size_t i = 0; i < after.size(); ++i)
        FUZZ_CHECK(unlinked(after[i], cleans) == unlinked(before[i], cleans));
    }
  }
  return 0;
}

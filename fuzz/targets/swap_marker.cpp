// The journal of the message base as the next command finds it: the swap marker, the work
// files beside the base and the text an interrupted overwrite-mode PACK set aside. The input is
// one byte that may turn one work name into a symbolic link to a file outside the base, then
// those files (see fuzz_support.h; absent parts are not there). The marker parses only when it
// names the base's own files, each once, and reads back the same when written again. On a small
// sound base with a file outside it ("outside.txt" in the directory above, what a planted
// marker would aim at), CHECK changes nothing at all, and INDEX, which recovers the base first,
// changes nothing outside the base; after a run that succeeded the marker is gone and the index
// agrees with the headers.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "msgbase/base_swap.h"
#include "msgbase/records.h"
#include "msgbase/swap_marker.h"
#include "support/fuzz_system.h"
#include "support/journal_files.h"
#include "support/hudson_base.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

std::string markerWithState(const SwapMarker& marker) {
  std::string text = swapMarkerText(marker);
  if (marker.state != SwapState::ready) text += swapStateLine(SwapState::writing);
  if (marker.state == SwapState::done) text += swapStateLine(SwapState::done);
  return text;
}

void checkParse(std::string_view text) {
  std::optional<SwapMarker> marker = parseSwapMarker(text);
  if (!marker) return;
  std::vector<std::string> names;
  for (const auto& file : marker->files) {
    FUZZ_CHECK(isJournalLiveName(file.live));
    names.push_back(file.live);
  }
  for (const auto& backup : marker->backups) {
    FUZZ_CHECK(isJournalBackupName(backup.name) && isJournalLiveName(backup.live));
    names.push_back(backup.name);
  }
  for (const auto& name : marker->removals) {
    FUZZ_CHECK(isJournalRemovalName(name));
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  FUZZ_CHECK(std::adjacent_find(names.begin(), names.end()) == names.end());
  for (const std::string& name : names) FUZZ_CHECK(name.find('/') == std::string::npos && name.find("..") == std::string::npos);

  std::string written = markerWithState(*marker);
  std::optional<SwapMarker> again = parseSwapMarker(written);
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(markerWithState(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::vector<std::string> names = journalFileNames();
  auto parts = splitParts(std::span(data + 1, size - 1), names.size());
  if (parts[0]) checkParse(asText(*parts[0]));

  FuzzSystem fuzz;
  const std::string base = fuzz.system.baseDir();
  writeHudsonBase(base, {{.board = 1, .subject = "One", .text = "first\r"},
                         {.board = 2, .subject = "Two", .msgAttr = messageAttr::deleted, .text = "second\r"},
                         {.board = 1, .subject = "Re: One", .text = std::string(300, 'x') + "\r"}});
  for (std::size_t i = 0; i < names.size(); ++i)
    if (parts[i]) writeFileBytes(fuzz.baseFile(names[i]), *parts[i]);
  if (data[0] != 0) {
    // A link planted at a work name, aiming at the file outside the base.
    std::string link = fuzz.baseFile(names[2 + (data[0] - 1u) % (names.size() - 2)]);
    std::remove(link.c_str());
    FUZZ_CHECK(symlink("../outside.txt", link.c_str()) == 0);
  }

  Snapshot everything = fuzz.everythingBut({});
  int checked = fuzz.orvtools({"CHECK"});
  FUZZ_CHECK(checked == 1 || isProgramStatus(checked));
  FUZZ_CHECK_UNCHANGED(everything, fuzz.everythingBut({}));

  Snapshot outside = fuzz.everythingBut({"msgbase/", "config/"});
  int status = fuzz.orvtools({"INDEX"});
  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"msgbase/", "config/"}));
  if (status != 0) return 0;
  FUZZ_CHECK(!fuzz.system.dir.exists(std::string("msgbase/") + swapMarkerFileName));
  std::vector<MessageHeader> headers = readHeaders(base);
  FUZZ_CHECK(readIndex(base).size() == headers.size());
  FUZZ_CHECK(readToIndex(base).size() == headers.size());
  return 0;
}

// The journal of the message base as the next command finds it: the swap marker, the work
// files beside the base and the text an interrupted overwrite-mode PACK set aside. The input
// holds those files (absent parts are not there); the base itself is a small sound one, and a
// file outside it ("outside.txt" in the directory above) is what a planted marker would aim at.
// INDEX runs, which recovers the base first. Nothing outside the base may change, and after a
// run that succeeded the marker is gone and the index agrees with the headers.
#include <array>

#include "msgbase/base_swap.h"
#include "msgbase/records.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::array<std::string, 7> journalFiles = {swapMarkerFileName, overwriteSpillFileName, "MSGHDR.$$$",
                                                   "MSGTXT.$$$",       "MSGINFO.$$$",          "MSGIDX.$$$",
                                                   "MSGTOIDX.$$$"};
  auto parts = splitParts(std::span(data, size), journalFiles.size());
  FuzzSystem fuzz;
  const std::string base = fuzz.system.baseDir();
  writeHudsonBase(base, {{.board = 1, .subject = "One", .text = "first\r"},
                         {.board = 2, .subject = "Two", .msgAttr = messageAttr::deleted, .text = "second\r"},
                         {.board = 1, .subject = "Re: One", .text = std::string(300, 'x') + "\r"}});
  for (std::size_t i = 0; i < journalFiles.size(); ++i)
    if (parts[i]) writeFileBytes(fuzz.baseFile(journalFiles[i]), *parts[i]);
  Snapshot outside = fuzz.everythingBut({"msgbase/", "config/"});

  int status = fuzz.orvtools({"INDEX"});

  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK(fuzz.everythingBut({"msgbase/", "config/"}) == outside);
  if (status != 0) return 0;
  FUZZ_CHECK(!fuzz.system.dir.exists(std::string("msgbase/") + swapMarkerFileName));
  std::vector<MessageHeader> headers = readHeaders(base);
  FUZZ_CHECK(readIndex(base).size() == headers.size());
  FUZZ_CHECK(readToIndex(base).size() == headers.size());
  return 0;
}

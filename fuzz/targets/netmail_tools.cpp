// A *.MSG as orvtools reads it: IMPORT (net mail for this system into the net mail board) and
// KILL's purge of old bundles (file attaches whose subject names a bundle in the outbound). The
// first input byte picks the command, the rest is the file. Afterwards nothing outside the net
// mail, outbound, base and configuration directories has changed (the inbound holds a file
// that a subject may name); IMPORT adds at most the one message, and the base files agree.
#include <filesystem>

#include "msgbase/records.h"
#include "platform/files.h"
#include "support/fuzz_system.h"
#include "support/hudson_base.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

void checkBaseAgrees(const std::string& base) {
  std::vector<MessageHeader> headers = readHeaders(base);
  FUZZ_CHECK(readIndex(base).size() == headers.size());
  FUZZ_CHECK(readToIndex(base).size() == headers.size());
  std::size_t blocks = readTextFile(base).size();
  MessageBaseInfo info = readBaseInfo(base);
  std::uint16_t total = 0;
  for (const MessageHeader& h : headers) {
    FUZZ_CHECK(std::size_t{h.startBlock} + h.numBlocks <= blocks);
    if (!h.isDeleted()) ++total;
  }
  FUZZ_CHECK(info.totalActive == total);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  bool import = data[0] % 2 == 0;
  FuzzSystem fuzz;
  writeFileBytes(fuzz.system.netmailDir() + "/7.msg", std::span(data + 1, size - 1));
  // Old bundles the purge may take, and a file outside the outbound that it may not.
  for (const char* name : {"outbound/0000FFFF.MO0", "outbound/00000001.TU3", "inbound/0000FFFF.MO0"}) {
    fuzz.system.dir.writeFile(name, "bundle");
    setModifiedTime(fuzz.system.dir.file(name), SampleSystem::defaultNow - 40 * 86400);
  }
  std::vector<std::string> owned = {"netmail/", "msgbase/", "config/"};
  if (!import) owned.push_back("outbound/");
  Snapshot outside = fuzz.everythingBut(owned);

  int status = fuzz.orvtools(import ? std::vector<std::string>{"IMPORT"} : std::vector<std::string>{"KILL", "/K10"});

  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut(owned));
  if (status != 0 || !import) return 0;
  FUZZ_CHECK(readHeaders(fuzz.system.baseDir()).size() <= 1);
  checkBaseAgrees(fuzz.system.baseDir());
  return 0;
}

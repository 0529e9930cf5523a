// The lock and busy files other runs and the mailer leave: ORVEX.CF.LCK, whose first eight
// bytes hold the MSGID clock, and a node's busy flag. The input holds the content of the lock
// file and of the busy flag (absent: no flag). A run that takes MSGID serials under that clock
// makes them all distinct and rewrites only the clock's eight bytes of the lock file; a busy
// flag that is there keeps the node busy and is left as it was, one that is not is made and
// removed again. The input's third part is what lies at orvout's run lock orvout.lck (absent:
// nothing; a first byte of '@': a symbolic link to a file outside the outbound): the run takes
// the lock whatever the file held, and never writes through the link.
#include <algorithm>
#include <unistd.h>

#include <set>

#include "config/config_file_lock.h"
#include "foundation/errors.h"
#include "foundation/msgid_serials.h"
#include "foundation/netmail_file.h"
#include "foundation/startup.h"
#include "packer/busy_flag.h"
#include "packer/run_lock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

void checkMsgidClock(const FuzzSystem& fuzz, const Bytes& lockContent) {
  const std::string lockPath = fuzz.system.configDir() + configLockFileName;
  writeFileBytes(lockPath, lockContent);
  std::set<std::string> serials;
  try {
    prepareEnvironment();
    loadConfig();
    resetMsgidSerials();
    const FidoAddress origin{2, 280, 100, 0};
    for (int i = 0; i < 40; ++i) {
      std::string line = makeMsgidLine(origin);
      FUZZ_CHECK(serials.insert(line).second);
    }
    saveConfig();
  } catch (const ProgramExit& exit) {
    FUZZ_CHECK(isProgramStatus(exit.status));
    return;
  }
  Bytes after = fileBytes(lockPath);
  FUZZ_CHECK(after.size() == std::max<std::size_t>(lockContent.size(), MsgidClock::size));
  for (std::size_t i = MsgidClock::size; i < lockContent.size(); ++i) FUZZ_CHECK(after[i] == lockContent[i]);
}

void checkBusyFlag(const FuzzSystem& fuzz, const std::optional<Bytes>& flag) {
  const FidoAddress node{2, 280, 1, 0};
  const std::string outbound = fuzz.system.outboundDir();
  const std::string path = outbound + "/" + NodeBusyFlag::fileName(node);
  if (flag) writeFileBytes(path, *flag);
  try {
    std::optional<NodeBusyFlag> busy = NodeBusyFlag::acquire(outbound, node);
    FUZZ_CHECK(busy.has_value() == !flag.has_value());
    FUZZ_CHECK(isRegularFile(path));
  } catch (const ProgramExit& exit) {
    FUZZ_CHECK(isProgramStatus(exit.status));
  }
  if (flag) FUZZ_CHECK(fileBytes(path) == *flag);
  else FUZZ_CHECK(!isRegularFile(path));
}

void checkRunLock(const FuzzSystem& fuzz, const std::optional<Bytes>& lockFile) {
  const std::string outbound = fuzz.system.outboundDir();
  const std::string path = outbound + "/" + runLockFileName;
  if (lockFile && !lockFile->empty() && (*lockFile)[0] == '@') {
    FUZZ_CHECK(symlink("../outside.txt", path.c_str()) == 0);
  } else if (lockFile) {
    writeFileBytes(path, *lockFile);
  }
  Snapshot outside = fuzz.everythingBut({"outbound/"});
  try {
    OutboundRunLock lock = OutboundRunLock::acquire(outbound, 1);
  } catch (const ProgramExit& exit) {
    FUZZ_CHECK(isProgramStatus(exit.status));
  }
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"outbound/"}));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto parts = splitParts(std::span(data, size), 3);
  FuzzSystem fuzz;
  ConsoleCapture capture;  // the fatal errors' lines
  checkMsgidClock(fuzz, parts[0].value_or(Bytes{}));
  checkBusyFlag(fuzz, parts[1]);
  checkRunLock(fuzz, parts[2]);
  return 0;
}

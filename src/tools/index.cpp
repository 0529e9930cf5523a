// INDEX: rebuilds MSGIDX.BBS, MSGTOIDX.BBS and MSGINFO.BBS from the headers alone. The new
// files are built beside the base and swapped in together (msgbase/base_swap.h), so an
// interruption leaves the old index files whole.
#include <functional>
#include <string>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "foundation/format.h"
#include "foundation/log.h"
#include "msgbase/base_lock.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "msgbase/message_base.h"
#include "platform/console.h"
#include "tools/command.h"
#include "tools/dispatcher.h"

namespace orv {
namespace {

const char* plural(unsigned count) { return count == 1 ? "" : "s"; }

void requireFile(const char* name) {
  if (!File::open(messageBaseFile(name), File::Mode::ReadWrite).isOpen()) fatalError(ErrorCode::openFailed, name);
}

}  // namespace

int runIndex(const CommandContext& context) {
  if (context.userCommand && !context.switches.empty()) {
    printNoParameters("INDEX", context.switches.front());
  }
  const char* prefix = context.userCommand ? "" : "Index: ";
  BaseLock lock;
  BaseRecovery recovery = recoverBase(lock);
  openLog("ORVTOOLS; INDEX");
  reportBaseRecovery(recovery);
  if (!messageBaseExists()) {
    // A new system: the base directory is there, the base not yet.
    createEmptyMessageBase();
    logMessage(logNormal, "Created an empty message base in %s", fieldText(config().messageBasePath).c_str());
    closeLog();
    return 0;
  }
  if (!messageBaseHasHeaders()) {
    logMessage(logNormal, "Message base empty!");
    closeLog();
    return 0;
  }
  requireFile(headerFileName);
  requireFile(textFileName);  // must exist; not read

  consoleOut(strprintf("\n  %sRecreating message index files ... ", prefix));
  logMessage(logOnly, "Recreating message index files ...");
  BaseSwap swap(lock, "INDEX");
  std::function<void(const MessageHeader&)> showProgress;
  if (consoleShowsProgress()) {
    showProgress = [](const MessageHeader& header) { consoleProgress(progressCounter(header.msgNum)); };
  }
  // Index files that already say the same (as after PACK, which puts in new ones) are left
  // alone.
  IndexRebuild rebuild = rebuildChangedIndexFiles(messageBaseFile(headerFileName), swap, showProgress);
  if (rebuild.written) swap.commit();
  lock.release();
  unsigned count = rebuild.count;

  consoleOut(strprintf("\n\n  %s%u message%s indexed\n\n", prefix, count, plural(count)));
  logMessage(logOnly, "%u message%s indexed", count, plural(count));
  closeLog();
  return 0;
}

}  // namespace orv

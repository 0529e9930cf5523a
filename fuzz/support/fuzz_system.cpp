/*
 * This file builds one sample system per fuzz input. It sets the bad and net mail boards, adds
 * three addresses, three areas and one node, routes zones 1 and 2 through 2:280/1, writes the
 * configuration, an empty Hudson base and the file outside.txt. orvtools and orvout prepend
 * argv[0] and run the program in-process with its console output captured. everythingBut snapshots
 * the tree minus the owned prefixes and the log, for comparison before and after a run.
 */
#include "support/fuzz_system.h"

#include "foundation/errors.h"
#include "packer/orvout.h"
#include "platform/console.h"
#include "support/hudson_base.h"
#include "support/system_builder.h"
#include "tools/dispatcher.h"

namespace orv::fuzz {

FuzzSystem::FuzzSystem() {
  system.config.badBoard = 9;
  system.config.netmailBoards[0] = 10;
  SystemBuilder build(system);
  build.addresses({"2:280/100", "2:280/101", "1:105/42"})
      .area({.name = "FIDO.NEWS", .board = 1, .exports = {"2:280/1", "2:280/2"}, .keepDays = 30, .keepMessages = 5})
      .area({.name = "FIDO.CHAT", .board = 2, .group = 'B', .exports = {"2:280/1"}, .keepMessages = 2})
      .area({.name = "LOCAL.SYSOP", .board = 3, .keepDays = 10})
      .node({.address = "2:280/1", .password = "SECRET", .groups = "AB", .packer = noCompression});
  // Mail for zones 1 and 2 leaves through 2:280/1, whose packets go out uncompressed: orvout
  // runs no archiver.
  PackRoute& route = build.config().packRoutes[0];
  route.via = FidoAddress{2, 280, 1, 0};
  // allNets in both patterns makes each pattern cover its whole zone, 2 and 1, so both zones leave
  // through via.
  route.routed[0] = RoutePattern{2, 0, 0, 0, RoutePattern::allNets};
  route.routed[1] = RoutePattern{1, 0, 0, 0, RoutePattern::allNets};
  build.write();
  writeEmptyHudsonBase(system.baseDir());
  system.dir.writeFile("outside.txt", "nothing may change this file\n");
}

// The capture lives only for the call, so output ends up in it and not on the fuzzer's console.
int FuzzSystem::orvtools(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"orvtools"};
  argv.insert(argv.end(), args.begin(), args.end());
  ConsoleCapture capture;
  return orvtoolsMain(argv);
}

int FuzzSystem::orvout(const std::vector<std::string>& args) const {
  std::vector<std::string> argv{"orvout"};
  argv.insert(argv.end(), args.begin(), args.end());
  ConsoleCapture capture;
  return orvoutMain(argv);
}

Snapshot FuzzSystem::everythingBut(const std::vector<std::string>& owned) const {
  std::vector<std::string> skip = owned;
  // The log is always skipped, so the lines a run writes to it do not count as a change.
  skip.push_back("config/orvex.log");
  return snapshot(root(), skip);
}

// The accepted statuses are 0, 242 to 250 and 252 to 255. Every other value fails, including 251
// and 1 to 241.
bool isProgramStatus(int status) {
  switch (status) {
    case 0:
    case 242: case 243: case 244: case 245: case 246: case 247: case 248: case 249: case 250:
    case 252: case 253: case 254: case 255:
      return true;
    default:
      return false;
  }
}

}  // namespace orv::fuzz

// Flow files as orvout reads and extends them. The input is the content of a node's flow file,
// as a mailer or an earlier run left it. The reading functions give each listed path without
// its prefix and without line ends; the hand-off appends one line for a new bundle, keeping
// every byte that was there, and then finds that bundle announced and pending.
#include "packer/flow_files.h"
#include "config/node_record.h"
#include "foundation/errors.h"
#include "foundation/startup.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = asText(std::span(data, size));
  for (const std::string& path : flowFilePaths(text)) {
    FUZZ_CHECK(!path.empty());
    FUZZ_CHECK(path.find('\n') == std::string::npos && path.find('\r') == std::string::npos);
  }
  if (std::optional<std::string> bundle = lastBundleInFlowFile(text)) {
    FUZZ_CHECK(!bundle->empty() && text.find(*bundle) != std::string_view::npos);
  }

  FuzzSystem fuzz;
  useConfigInMemory(fuzz.system.config);
  const std::string outbound = fuzz.system.outboundDir();
  const FidoAddress node{2, 280, 1, 0};
  const std::string flowFile = outbound + "/01180001.FLO";
  writeFileBytes(flowFile, std::span(data, size));
  const std::string bundle = outbound + "/0000FFFF.TU0";

  FlowFileOutbound handoff(outbound);
  try {
    handoff.attach(FidoAddress{2, 280, 100, 0}, node, bundle, NodeRecord{}, true);
  } catch (const ProgramExit& exit) {
    FUZZ_CHECK(isProgramStatus(exit.status));
    return 0;
  }
  Bytes expected(data, data + size);
  if (size > 0 && data[size - 1] != '\n') expected.push_back('\n');
  // The prefix tells the mailer what to do with the bundle once sent: truncate it or delete it.
  char prefix = (fuzz.system.config.optionsB & options::truncateSentMail) ? '#' : '^';
  std::string line = prefix + bundle + "\n";
  expected.insert(expected.end(), line.begin(), line.end());
  FUZZ_CHECK(fileBytes(flowFile) == expected);
  FUZZ_CHECK(handoff.isAnnounced(node, bundle));
  FUZZ_CHECK(handoff.findPendingBundle(node) == bundle);
  return 0;
}

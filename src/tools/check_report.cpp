/*
 * Collects findings, keeps a count per part, and formats the finding and closing lines that the
 * command prints.
 */
#include "tools/check_report.h"

#include "foundation/format.h"

namespace orv {

// Every finding also bumps its part's counter, so count(part) always equals the number of findings
// with that part.
void CheckReport::add(CheckPart part, std::string where, std::string what, std::string repair) {
  findings_.push_back({part, std::move(where), std::move(what), std::move(repair)});
  ++counts_[static_cast<std::size_t>(part)];
}

std::string findingLine(const Finding& finding) {
  return "   " + finding.where + ": " + finding.what + " -> " + finding.repair + "\n";
}

// The plural depends on the total: 1 gives "1 finding" and 0 gives "0 findings".
std::string closingLine(const CheckReport& report) {
  auto total = static_cast<unsigned>(report.findings().size());
  return strprintf("   %u finding%s: configuration %u, message base %u, net mail %u, outbound %u\n", total,
                   total == 1 ? "" : "s", report.count(CheckPart::configuration), report.count(CheckPart::messageBase),
                   report.count(CheckPart::netmail), report.count(CheckPart::outbound));
}

// Callers pass 1-based record numbers, so the first record of a file reads "record 1".
std::string recordOf(const std::string& file, unsigned long recordNumber) {
  return strprintf("%s record %lu", file.c_str(), recordNumber);
}

}  // namespace orv

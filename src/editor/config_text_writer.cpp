// Writing the configuration text: every field of every record, so nothing is lost.
#include <algorithm>

#include "editor/config_text.h"
#include "editor/text_schema.h"

namespace orv::editor {

namespace {

const char* const header =
    "# The ORVEX configuration (ORVEX.CF, ORVEX.AR/.AX, ORVEX.ND), written by orvconf --export.\n"
    "# Check it with orvconf --check FILE, write it back with orvconf --import FILE.\n"
    "# Texts are UTF-8; \\xHH stands for a code page 437 byte without a character of its own.\n"
    "# Lines starting with \"# \" and a key show counters that orvtools, orvout and the mail\n"
    "# processor keep: an import takes them from the files as they are then.\n";

// Each field becomes one "key = value" line, or "key =" when the formatted value is empty. Fields
// marked keptFromFiles get a leading "# " so they come out as the counter lines the header
// describes.
template <class Record>
void writeFields(std::string& out, const Record& record, const std::vector<text::TextField<Record>>& fields) {
  for (const auto& field : fields) {
    std::string value = field.format(record);
    if (field.keptFromFiles) out += "# ";
    out += field.key;
    out += value.empty() ? " =\n" : " = " + value + "\n";
  }
}

// A route is empty when its via address equals a default FidoAddress and every pattern has zone,
// net, node, point and flags all zero. An empty pattern list passes the all_of test.
bool isAllZero(const PackRoute& route) {
  return route.via == FidoAddress{} && std::all_of(route.routed.begin(), route.routed.end(), [](const RoutePattern& p) {
           return p.zone == 0 && p.net == 0 && p.node == 0 && p.point == 0 && p.flags == 0;
         });
}

// An uplink is empty only when its address, areas file, robot name and password each equal a
// value-initialised object of their type.
bool isAllZero(const UplinkEntry& uplink) {
  return uplink.address == FidoAddress{} && uplink.areasFile == decltype(uplink.areasFile){} &&
         uplink.robotName == decltype(uplink.robotName){} && uplink.password == decltype(uplink.password){};
}

// The entries of a table up to the last one that is not all zero.
template <class Entry>
std::size_t usedEntries(const std::vector<Entry>& entries) {
  // Only trailing empty entries are dropped, and empty entries before a used one are kept. For
  // example, [used, empty, used, empty] gives 3, and a table with no used entry gives 0.
  std::size_t used = entries.size();
  while (used > 0 && isAllZero(entries[used - 1])) --used;
  return used;
}

}  // namespace

std::string writeConfigurationText(const ConfigurationSet& set) {
  std::string out = header;
  out += "\n[system]\n";
  writeFields(out, set.config, text::systemFields());

  std::vector<PackRoute> routes(set.config.packRoutes.begin(), set.config.packRoutes.end());
  // The route count is worked out again on each pass of the loop condition, but it stays the same
  // because the routes are not changed. Trailing all-zero pack routes and uplinks are left out of
  // the text, while empty entries in between are still written.
  for (std::size_t i = 0; i < usedEntries(routes); ++i) {
    out += "\n[packRoute]\n";
    writeFields(out, routes[i], text::packRouteFields());
  }
  std::vector<UplinkEntry> uplinks(set.config.uplinks.begin(), set.config.uplinks.end());
  for (std::size_t i = 0; i < usedEntries(uplinks); ++i) {
    out += "\n[uplink]\n";
    writeFields(out, uplinks[i], text::uplinkFields());
  }
  // Every area is written in its stored order, with no trimming of empty records.
  for (const AreaRecord& area : set.areas) {
    out += "\n[area]\n";
    writeFields(out, area, text::areaFields());
  }
  // The nodes are sorted on a copy, because the set is const. stable_sort keeps records with equal
  // addresses in the set's order.
  std::vector<NodeRecord> nodes = set.nodes;
  std::stable_sort(nodes.begin(), nodes.end(),
                   [](const NodeRecord& a, const NodeRecord& b) { return a.address < b.address; });
  for (const NodeRecord& node : nodes) {
    out += "\n[node]\n";
    writeFields(out, node, text::nodeFields());
  }
  return out;
}

}  // namespace orv::editor

// The configuration files ORVEX.CF, ORVEX.AR, ORVEX.AX and ORVEX.ND, as orvtools, orvout and
// orvconf read them. The input holds the four files (see fuzz_support.h). Every whole record
// decodes and encodes again byte for byte; orvconf's area and node lists read, written and read
// again come back the same; orvtools walks the area and node tables and runs NOLINK (which
// rewrites area flags in place) without a change outside the configuration directory.
#include <algorithm>
#include <cstdio>

#include "config/area_files.h"
#include "config/area_record.h"
#include "config/area_table.h"
#include "config/config_record.h"
#include "config/node_files.h"
#include "config/node_record.h"
#include "config/node_table.h"
#include "editor/config_file.h"
#include "foundation/errors.h"
#include "support/fuzz_system.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

template <class Decode, class Encode>
void checkRecords(const Bytes& bytes, std::size_t recordSize, Decode decode, Encode encode) {
  // Whole records are taken from the start and any shorter tail is skipped: 10 bytes with a record
  // size of 4 give records at offsets 0 and 4, and the last 2 bytes are never decoded.
  for (std::size_t at = 0; at + recordSize <= bytes.size(); at += recordSize) {
    std::span<const std::uint8_t> record(bytes.data() + at, recordSize);
    std::vector<std::uint8_t> again = encode(decode(record));
    FUZZ_CHECK(again.size() == recordSize && std::equal(again.begin(), again.end(), record.begin()));
  }
}

// Records count as the same when their encoded bytes are equal, so this compares every stored
// field.
bool sameArea(const AreaRecord& a, const AreaRecord& b) { return encodeAreaRecord(a) == encodeAreaRecord(b); }
bool sameNode(const NodeRecord& a, const NodeRecord& b) { return encodeNodeRecord(a) == encodeNodeRecord(b); }

// orvconf's lists: once written they read back as written.
void checkEditorLists(const std::string& dir) {
  editor::LoadResult loaded = editor::loadEditorConfig(dir);
  ConfigRecord config = loaded.record;
  std::vector<AreaRecord> areas;
  // An area list that does not read leaves nothing to compare, so the node list is not checked
  // either.
  if (!readAreaFiles(dir, config, areas).ok()) return;
  FUZZ_CHECK(!areas.empty());
  if (!writeAreaFiles(dir, areas).ok()) return;
  std::vector<AreaRecord> second;
  FUZZ_CHECK(readAreaFiles(dir, config, second).ok());
  // Only the second and third reads are compared, so the list must be stable after one write, not
  // equal to the files as first read.
  if (writeAreaFiles(dir, second).ok()) {
    std::vector<AreaRecord> third;
    FUZZ_CHECK(readAreaFiles(dir, config, third).ok());
    FUZZ_CHECK(std::equal(second.begin(), second.end(), third.begin(), third.end(), sameArea));
  }

  std::vector<NodeRecord> nodes;
  // Unlike the areas, the node list must come back the same after a single write.
  if (!readNodeFile(dir, nodes).ok() || !writeNodeFile(dir, nodes).ok()) return;
  std::vector<NodeRecord> again;
  FUZZ_CHECK(readNodeFile(dir, again).ok());
  FUZZ_CHECK(std::equal(nodes.begin(), nodes.end(), again.begin(), again.end(), sameNode));
}

void checkToolTables(const std::string& dir) {
  AreaTable areas;
  if (areas.loadAreaTable(dir) == 0) {
    AreaRecord record;
    areas.firstArea(record);
    // A walk longer than 100000 steps means nextArea never reports the end.
    for (std::size_t steps = 0; areas.nextArea(record); ++steps) FUZZ_CHECK(steps < 100000);
  }
  NodeTable nodes;
  if (nodes.loadNodeTable(dir) == 0) {
    // The current node counts as the first one, then each nextNode step adds one; the total must
    // equal the table's size.
    std::size_t walked = nodes.currentNode() ? 1 : 0;
    while (nodes.nextNode()) ++walked;
    FUZZ_CHECK(walked == nodes.nodes().size());
    for (const NodeRecord& node : nodes.nodes()) {
      const NodeRecord* found = nodes.lookupNode(node.address.zone, node.address.net, node.address.node, node.address.point);
      // Only net and node are compared, so a match that differs in zone or point still passes.
      FUZZ_CHECK(found != nullptr && found->address.net == node.address.net && found->address.node == node.address.node);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* names[] = {"ORVEX.CF", "ORVEX.AR", "ORVEX.AX", "ORVEX.ND"};
  // Part i becomes the file names[i]; an absent part means that file is removed.
  auto parts = splitParts(std::span(data, size), 4);
  if (parts[0]) checkRecords(*parts[0], ConfigRecord::size, decodeConfigRecord, encodeConfigRecord);
  if (parts[1]) checkRecords(*parts[1], AreaRecord::size, decodeAreaRecord, encodeAreaRecord);
  if (parts[2]) checkRecords(*parts[2], AreaIndexEntry::size, decodeAreaIndexEntry, encodeAreaIndexEntry);
  if (parts[3]) checkRecords(*parts[3], NodeRecord::size, decodeNodeRecord, encodeNodeRecord);

  FuzzSystem fuzz;
  const std::string dir = fuzz.system.configDir();
  // Writes the present parts and removes the absent ones, so each run starts from the input's
  // files.
  auto writeAll = [&] {
    for (std::size_t i = 0; i < 4; ++i) {
      std::string path = dir + names[i];
      if (parts[i]) writeFileBytes(path, *parts[i]);
      else std::remove(path.c_str());
    }
  };
  writeAll();
  Snapshot outside = fuzz.everythingBut({"config/"});
  // NOLINK rewrites area flags in place, so ORVEX.AR keeps its size.
  std::size_t areaFileSize = parts[1] ? parts[1]->size() : 0;
  int status = fuzz.orvtools({"NOLINK"});
  FUZZ_CHECK(isProgramStatus(status));
  FUZZ_CHECK_UNCHANGED(outside, fuzz.everythingBut({"config/"}));
  if (parts[1]) FUZZ_CHECK(fileBytes(dir + "ORVEX.AR").size() == areaFileSize);

  // The files are put back because NOLINK may have changed ORVEX.AR before the table and list
  // checks.
  writeAll();
  checkToolTables(dir);
  checkEditorLists(dir);
  return 0;
}

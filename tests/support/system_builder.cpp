/*
 * Collects area, index and node records in memory from short specs and edits a ConfigRecord that
 * it holds by reference. It writes them as fixed-size binary files in one configuration directory.
 * Each area() call adds a record and its index entry together, numbered by position. The read
 * methods decode whole records back from disk.
 */
#include "support/system_builder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "foundation/addresses.h"
#include "foundation/bytes.h"

namespace orv {
namespace {

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  // Truncates any existing file and throws when the write fails.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing file gives no bytes, so the record lists read as empty; readConfig() throws instead.
  if (!in) return {};
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <typename Record, typename Decode>
std::vector<Record> decodeAll(const std::vector<std::uint8_t>& bytes, Decode decode) {
  std::vector<Record> records;
  // A trailing partial record is skipped. Example: with 100-byte records and 250 bytes, two
  // records are decoded and the last 50 bytes are ignored.
  for (std::size_t at = 0; at + Record::size <= bytes.size(); at += Record::size) {
    records.push_back(decode(std::span(bytes).subspan(at, Record::size)));
  }
  return records;
}

template <typename Record, typename Encode>
std::vector<std::uint8_t> encodeAll(const std::vector<Record>& records, Encode encode) {
  std::vector<std::uint8_t> bytes;
  for (const auto& record : records) {
    // Encoded records are appended one after another, with nothing between them.
    auto one = encode(record);
    bytes.insert(bytes.end(), one.begin(), one.end());
  }
  return bytes;
}

}  // namespace

// The directory has no trailing '/'; configPath() adds one.
SystemBuilder::SystemBuilder(SampleSystem& system) : configDir_(system.dir.file("config")), config_(system.config) {}

SystemBuilder::SystemBuilder(std::string configDir, ConfigRecord& config)
    : configDir_(std::move(configDir)), config_(config) {}

FidoAddress SystemBuilder::address(const std::string& text) {
  // Parses a copy, so the original text is still whole for the error message.
  std::string rest = text;
  FidoAddress parsed;
  if (!parseAddress(rest, parsed)) throw std::invalid_argument("no address in '" + text + "'");
  return parsed;
}

SystemBuilder& SystemBuilder::addresses(std::initializer_list<std::string> list) {
  // Clears every slot first, so no earlier address stays behind; at() throws when the list is
  // longer than the slots.
  config_.addresses.fill(FidoAddress{});
  std::size_t slot = 0;
  for (const auto& text : list) config_.addresses.at(slot++) = address(text);
  return *this;
}

AreaRecord SystemBuilder::makeAreaRecord(const AreaSpec& layout) {
  AreaRecord record;
  setFieldText(record.areaName, layout.name);
  setFieldText(record.comment, layout.comment);
  setFieldText(record.originLine, layout.originLine);
  record.board = layout.board;
  record.group = layout.group;
  // Each area gets origin AKA 1 and first SEEN-BY AKA 1, whatever the spec says.
  record.originAka = 1;
  record.seenByAkas[0] = 1;
  record.areaFlags = layout.flags;
  // The passthrough flag is added to the spec's flags, not put in their place.
  if (layout.board == 0) record.areaFlags |= areaFlag::passthrough;
  record.statMessages = layout.messages;
  record.statDupes = layout.dupes;
  record.keepDays = layout.keepDays;
  record.keepMessages = layout.keepMessages;
  // Checked before parsing, so too long a list throws std::invalid_argument.
  if (layout.exports.size() > record.exports.size()) throw std::invalid_argument("more than 60 exports");
  std::vector<FidoAddress> exports;
  for (const auto& text : layout.exports) exports.push_back(address(text));
  // Exports are stored sorted, whatever order the spec gives; the slots after them keep their
  // default value.
  std::sort(exports.begin(), exports.end());
  std::copy(exports.begin(), exports.end(), record.exports.begin());
  return record;
}

NodeRecord SystemBuilder::makeNodeRecord(const NodeSpec& layout) {
  NodeRecord node;
  node.address = address(layout.address);
  setFieldText(node.password, layout.password);
  setFieldText(node.groups, layout.groups);
  node.status = layout.status;
  node.packer = layout.packer;
  node.capability = layout.capability;
  node.nodeFlags = layout.flags;
  return node;
}

SystemBuilder& SystemBuilder::area(const AreaSpec& layout) {
  records_.push_back(makeAreaRecord(layout));
  // Numbers are 1-based positions: the third area() call gives record 3 and index entry 3.
  entries_.push_back(indexEntryFor(records_.back(), static_cast<std::uint16_t>(records_.size())));
  return *this;
}

SystemBuilder& SystemBuilder::node(const NodeSpec& layout) {
  nodes_.push_back(makeNodeRecord(layout));
  return *this;
}

void SystemBuilder::write() const {
  writeBytes(configPath("ORVEX.CF"), encodeConfigRecord(config_));
  // The area files are written when either list has entries, so a test that empties one list still
  // gets both files.
  if (!records_.empty() || !entries_.empty()) {
    writeBytes(configPath("ORVEX.AR"), encodeAreaRecords(records_));
    writeBytes(configPath("ORVEX.AX"), encodeIndexEntries(entries_));
  }
  if (!nodes_.empty()) writeBytes(configPath("ORVEX.ND"), encodeNodeRecords(nodes_));
}

ConfigRecord SystemBuilder::readConfig() const {
  auto bytes = readBytes(configPath("ORVEX.CF"));
  // Throws here where the record lists would read as empty.
  if (bytes.size() < ConfigRecord::size) throw std::runtime_error("ORVEX.CF is missing or short");
  return decodeConfigRecord(bytes);
}

std::vector<AreaRecord> SystemBuilder::readAreaRecords() const {
  return decodeAll<AreaRecord>(readBytes(configPath("ORVEX.AR")),
                               [](std::span<const std::uint8_t> b) { return decodeAreaRecord(b); });
}

std::vector<AreaIndexEntry> SystemBuilder::readIndexEntries() const {
  return decodeAll<AreaIndexEntry>(readBytes(configPath("ORVEX.AX")),
                                   [](std::span<const std::uint8_t> b) { return decodeAreaIndexEntry(b); });
}

std::vector<NodeRecord> SystemBuilder::readNodeRecords() const {
  return decodeAll<NodeRecord>(readBytes(configPath("ORVEX.ND")),
                               [](std::span<const std::uint8_t> b) { return decodeNodeRecord(b); });
}

std::vector<std::uint8_t> encodeAreaRecords(const std::vector<AreaRecord>& records) {
  return encodeAll(records, [](const AreaRecord& r) { return encodeAreaRecord(r); });
}

std::vector<std::uint8_t> encodeIndexEntries(const std::vector<AreaIndexEntry>& entries) {
  return encodeAll(entries, [](const AreaIndexEntry& e) { return encodeAreaIndexEntry(e); });
}

std::vector<std::uint8_t> encodeNodeRecords(const std::vector<NodeRecord>& nodes) {
  return encodeAll(nodes, [](const NodeRecord& n) { return encodeNodeRecord(n); });
}

}  // namespace orv

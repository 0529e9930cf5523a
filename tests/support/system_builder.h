#pragma once
// Writes a whole sample system from a short description: ORVEX.CF with its addresses, paths
// and options, the echo areas (ORVEX.AR and ORVEX.AX) and the nodes (ORVEX.ND), and reads the
// files back. For example:
//
//   SystemBuilder build(system);
//   build.addresses({"2:280/100", "2:280/101"})
//       .area({.name = "FIDO.NEWS", .board = 12, .group = 'A', .messages = 30, .exports = {"2:280/1"}})
//       .node({.address = "2:280/1", .password = "SECRET", .groups = "AB"})
//       .write();
//
// The files are written as the configuration editor writes them: records in the order given,
// index entry n describing record n. Tests that need odd files change the records and entries
// before write(), or write raw bytes themselves.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "config/area_record.h"
#include "config/config_record.h"
#include "config/node_record.h"
#include "support/sample_system.h"

namespace orv {

struct AreaSpec {
  std::string name;
  std::uint8_t board = 0;
  char group = 'A';
  std::uint8_t flags = areaFlag::active;  // passthrough is added when board is 0
  std::uint16_t messages = 0;             // the counters, in the record and in the index entry
  std::uint16_t dupes = 0;
  std::vector<std::string> exports;       // addresses such as "2:280/1" or "2:280/1.5"
  std::string comment;
  std::string originLine;
  std::uint8_t keepDays = 0;
  std::uint16_t keepMessages = 0;
};

struct NodeSpec {
  std::string address;
  std::string password;
  std::string groups;
  std::uint8_t status = 0;
  std::uint8_t packer = 0;
  std::uint16_t capability = 1;
  std::uint8_t flags = 0;
};

class SystemBuilder {
 public:
  // Writes into the sample system of a test and its configuration record.
  explicit SystemBuilder(SampleSystem& system);
  // Writes into the configuration directory configDir with this record.
  SystemBuilder(std::string configDir, ConfigRecord& config);

  // The system's own addresses, the primary first.
  SystemBuilder& addresses(std::initializer_list<std::string> list);
  SystemBuilder& area(const AreaSpec& layout);
  SystemBuilder& node(const NodeSpec& layout);

  ConfigRecord& config() { return config_; }
  std::vector<AreaRecord>& areaRecords() { return records_; }
  std::vector<AreaIndexEntry>& indexEntries() { return entries_; }
  std::vector<NodeRecord>& nodeRecords() { return nodes_; }

  // Writes ORVEX.CF, and ORVEX.AR with ORVEX.AX when there are areas, ORVEX.ND when there are
  // nodes.
  void write() const;

  // The files as they are on disk now (whole records only).
  ConfigRecord readConfig() const;
  std::vector<AreaRecord> readAreaRecords() const;
  std::vector<AreaIndexEntry> readIndexEntries() const;
  std::vector<NodeRecord> readNodeRecords() const;

  std::string configPath(const std::string& fileName) const { return configDir_ + "/" + fileName; }

  static AreaRecord makeAreaRecord(const AreaSpec& layout);
  static NodeRecord makeNodeRecord(const NodeSpec& layout);
  static FidoAddress address(const std::string& text);

 private:
  std::string configDir_;
  ConfigRecord& config_;
  std::vector<AreaRecord> records_;
  std::vector<AreaIndexEntry> entries_;
  std::vector<NodeRecord> nodes_;
};

// Whole files of records, for byte-exact expectations.
std::vector<std::uint8_t> encodeAreaRecords(const std::vector<AreaRecord>& records);
std::vector<std::uint8_t> encodeIndexEntries(const std::vector<AreaIndexEntry>& entries);
std::vector<std::uint8_t> encodeNodeRecords(const std::vector<NodeRecord>& nodes);

}  // namespace orv

// Reading the configuration text: every line is checked, and every problem is reported with
// its line, before the caller writes anything.
#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "editor/config_text.h"
#include "editor/text_schema.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

using text::TextField;

enum class Section { none, system, packRoute, uplink, area, node };

struct SectionName {
  const char* name;
  Section section;
};
// Looked up with equalsNoCase, so "[SYSTEM]" or "[Area]" select the same sections as the names
// here.
constexpr SectionName sectionNames[] = {{"system", Section::system},
                                        {"packRoute", Section::packRoute},
                                        {"uplink", Section::uplink},
                                        {"area", Section::area},
                                        {"node", Section::node}};

// A line without its comment: everything from a '#' outside quotes on, and the blanks around.
std::string withoutComment(std::string_view line) {
  // A backslash inside quotes skips the next character, so an escaped quote does not close the
  // string: for key = "a\"#b" # note only the text from the last '#' on is dropped.
  bool inQuotes = false;
  std::size_t end = line.size();
  for (std::size_t at = 0; at < line.size(); ++at) {
    char c = line[at];
    if (inQuotes && c == '\\') {
      ++at;
    } else if (c == '"') {
      inQuotes = !inQuotes;
    } else if (c == '#' && !inQuotes) {
      end = at;
      break;
    }
  }
  return trimmed(line.substr(0, end));
}

// Line numbers kept for the checks in finish; 0 means the key never appeared.
struct AreaBeingRead {
  AreaRecord record;
  int sectionLine = 0;
  int nameLine = 0;
  int boardLine = 0;
  bool nameRefused = false;  // reported already
  bool originGiven = false;
};

struct NodeBeingRead {
  NodeRecord record;
  int sectionLine = 0;
  int addressLine = 0;
  bool addressRefused = false;  // reported already
};

class TextReader {
 public:
  // Starting from the fresh record is what lets a text leave out any [system] key.
  explicit TextReader(bool fdEnvironmentSet) { result_.set.config = freshConfigRecord(fdEnvironmentSet); }

  ReadText read(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);  // a byte order mark
    int number = 0;
    // Lines are numbered from 1 over everything splitTextLines returns, blank and comment lines
    // included, so the reported numbers match the text as a user sees it.
    for (const std::string& line : splitTextLines(text)) readLine(++number, withoutComment(line));
    finish();
    // finish reports problems on earlier lines after the later lines were read, so the problems
    // are sorted by line; the stable sort keeps the order in which they were found within a line.
    std::stable_sort(result_.problems.begin(), result_.problems.end(),
                     [](const TextProblem& a, const TextProblem& b) { return a.line < b.line; });
    return std::move(result_);
  }

 private:
  void problem(int line, std::string reason) { result_.problems.push_back({line, std::move(reason)}); }

  void readLine(int line, const std::string& content) {
    if (content.empty()) return;
    if (content.front() == '[') {
      startSection(line, content);
      return;
    }
    std::size_t equals = content.find('=');
    if (equals == std::string::npos) {
      problem(line, "a line of the form key = value is expected");
      return;
    }
    std::string key = trimmed(std::string_view(content).substr(0, equals));
    std::string value = trimmed(std::string_view(content).substr(equals + 1));
    if (key.empty()) {
      problem(line, "the key is missing before \"=\"");
      return;
    }
    // Keys are compared upper-cased and recorded before the section is looked at, so "Board" after
    // "board" in the same section is refused.
    if (!keysSeen_.insert(upperCased(key)).second) {
      problem(line, "\"" + key + "\" is given twice in this section");
      return;
    }
    switch (section_) {
      case Section::none:
        // skipping_ marks the lines under a header that was already reported, so its keys are not
        // reported again one by one.
        if (!skipping_) problem(line, "\"" + key + "\" stands before the first section (such as [system])");
        break;
      case Section::system: readField(line, key, value, text::systemFields(), result_.set.config, "system"); break;
      case Section::packRoute:
        // routes_ was raised when this section began, so routes_ - 1 is the entry it fills: the
        // first [packRoute] fills entry 0.
        readField(line, key, value, text::packRouteFields(), result_.set.config.packRoutes[routes_ - 1], "packRoute");
        break;
      case Section::uplink:
        readField(line, key, value, text::uplinkFields(), result_.set.config.uplinks[uplinks_ - 1], "uplink");
        break;
      case Section::area: readAreaField(line, key, value); break;
      case Section::node: readNodeField(line, key, value); break;
    }
  }

  void startSection(int line, const std::string& content) {
    // Every header, even a malformed one, starts a fresh set of keys.
    keysSeen_.clear();
    if (content.back() != ']') {
      problem(line, "a section header ends with \"]\"");
      section_ = Section::none;
      skipping_ = true;
      return;
    }
    // content starts with '[' and ends with ']' here, so this is the text between them; "[]" gives
    // an empty name and the unknown-section report.
    std::string name = trimmed(std::string_view(content).substr(1, content.size() - 2));
    auto found = std::find_if(std::begin(sectionNames), std::end(sectionNames),
                              [&](const SectionName& s) { return equalsNoCase(name, s.name); });
    skipping_ = false;
    if (found == std::end(sectionNames)) {
      problem(line, "unknown section [" + name + "] (known: system, packRoute, uplink, area, node)");
      section_ = Section::none;
      skipping_ = true;  // its lines are not reported once more
      return;
    }
    section_ = found->section;
    switch (section_) {
      case Section::system:
        if (systemSeen_) problem(line, "a second [system] section");
        systemSeen_ = true;
        break;
      case Section::packRoute:
        // Once the table is full, any further [packRoute] section is reported and skipped, so the
        // index used in readLine never passes the end of the table.
        if (routes_ == result_.set.config.packRoutes.size()) {
          problem(line, strprintf("more than %zu pack routes", result_.set.config.packRoutes.size()));
          section_ = Section::none;
          skipping_ = true;
        } else {
          ++routes_;
        }
        break;
      case Section::uplink:
        if (uplinks_ == result_.set.config.uplinks.size()) {
          problem(line, strprintf("more than %zu uplinks", result_.set.config.uplinks.size()));
          section_ = Section::none;
          skipping_ = true;
        } else {
          ++uplinks_;
        }
        break;
      case Section::area: {
        AreaBeingRead area;
        // The area starts from an empty ConfigRecord because [system] may still follow; finish
        // gives it the default origin of the configuration as read, unless originLine was given.
        area.record = newAreaRecord(ConfigRecord{});
        area.sectionLine = line;
        areas_.push_back(area);
        break;
      }
      case Section::node: {
        NodeBeingRead node;
        node.sectionLine = line;
        nodes_.push_back(node);
        break;
      }
      case Section::none: break;
    }
  }

  // Reads one field; false when the key is not one of the section.
  template <class Record>
  bool readField(int line, const std::string& key, const std::string& value,
                 const std::vector<TextField<Record>>& fields, Record& record, const char* sectionName) {
    const TextField<Record>* field = text::findField(fields, key);
    if (field == nullptr) {
      problem(line, "unknown key \"" + key + "\" in [" + sectionName + "]");
      return false;
    }
    // Fields marked keptFromFiles are accepted but their value is ignored, so the record keeps
    // what it had.
    if (field->keptFromFiles) return true;
    if (auto reason = field->parse(value, record)) {
      problem(line, field->key + ": " + *reason);
      return false;
    }
    return true;
  }

  void readAreaField(int line, const std::string& key, const std::string& value) {
    AreaBeingRead& area = areas_.back();
    bool read = readField(line, key, value, text::areaFields(), area.record, "area");
    if (equalsNoCase(key, "areaName")) {
      area.nameLine = line;
      // A name line remembers whether it was refused, so finish does not report the same area a
      // second time as nameless.
      area.nameRefused = !read;
    }
    if (!read) return;
    // Only an accepted board records its line, and the duplicate-board report in finish points to
    // that line.
    if (equalsNoCase(key, "board")) area.boardLine = line;
    if (equalsNoCase(key, "originLine")) area.originGiven = true;
  }

  void readNodeField(int line, const std::string& key, const std::string& value) {
    NodeBeingRead& node = nodes_.back();
    bool read = readField(line, key, value, text::nodeFields(), node.record, "node");
    if (equalsNoCase(key, "address")) {
      node.addressLine = line;
      node.addressRefused = !read;
    }
  }

  // The checks that look at more than one line, and the areas and nodes handed over.
  void finish() {
    const ConfigRecord& config = result_.set.config;
    std::unordered_map<std::string, const AreaBeingRead*> byName;
    std::map<std::uint8_t, const AreaBeingRead*> byBoard;
    for (AreaBeingRead& area : areas_) {
      // This is done here rather than when the area began, so an area that stands before [system]
      // still gets that section's default origin.
      if (!area.originGiven) area.record.originLine = newAreaRecord(config).originLine;
      std::string name = trimmed(fieldText(area.record.areaName));
      if (area.nameRefused) {
        // reported with its line already
      } else if (area.nameLine == 0 || name.empty()) {
        problem(area.sectionLine, "the area has no name (areaName)");
      } else if (auto [at, fresh] = byName.emplace(upperCased(name), &area); !fresh) {
        problem(area.nameLine, strprintf("area %s is defined twice (first on line %d)", name.c_str(), at->second->nameLine));
      }
      // Board 0 is left out of the check, so any number of areas may have it.
      if (area.record.board != 0) {
        if (auto [at, fresh] = byBoard.emplace(area.record.board, &area); !fresh) {
          problem(area.boardLine, strprintf("board %u is used twice (also by area %s on line %d)", area.record.board,
                                            fieldText(at->second->record.areaName).c_str(), at->second->boardLine));
        }
      }
      // Every area is handed over, faulty or not; the set is only meant for use when there are no
      // problems.
      result_.set.areas.push_back(area.record);
    }
    std::map<FidoAddress, const NodeBeingRead*> byAddress;
    for (const NodeBeingRead& node : nodes_) {
      if (node.addressRefused) {
        // reported with its line already
      } else if (node.addressLine == 0 || !node.record.address.used()) {
        // With no address key at all, the report points at the [node] header instead.
        problem(node.addressLine != 0 ? node.addressLine : node.sectionLine, "the node has no address with a zone");
      } else if (auto [at, fresh] = byAddress.emplace(node.record.address, &node); !fresh) {
        problem(node.addressLine, strprintf("node %s is defined twice (first on line %d)",
                                            text::formatAddressValue(node.record.address).c_str(), at->second->addressLine));
      }
      result_.set.nodes.push_back(node.record);
    }
    // The nodes come out in address order whatever order the text had; the sort is stable, so
    // nodes with equal addresses, which were already reported, keep their order in the text.
    std::stable_sort(result_.set.nodes.begin(), result_.set.nodes.end(),
                     [](const NodeRecord& a, const NodeRecord& b) { return a.address < b.address; });
  }

  ReadText result_;
  Section section_ = Section::none;
  bool skipping_ = false;
  bool systemSeen_ = false;
  // Counts of the [packRoute] and [uplink] sections taken so far; each stays at most the size of
  // its table.
  std::size_t routes_ = 0;
  std::size_t uplinks_ = 0;
  std::set<std::string> keysSeen_;
  std::vector<AreaBeingRead> areas_;
  std::vector<NodeBeingRead> nodes_;
};

}  // namespace

ReadText readConfigurationText(std::string_view text, bool fdEnvironmentSet) {
  // A new reader for each call, so no state carries over from one text to the next.
  return TextReader(fdEnvironmentSet).read(text);
}

}  // namespace orv::editor

#pragma once
// The echo areas while the editor works on them: ORVEX.AR and ORVEX.AX read into one ordered
// list that the area manager, the global edit, the AREAS.BBS import and the reports share.
// The list is never empty: without areas it holds one unnamed placeholder. Areas added or
// edited go in ascending byte order of their names; areas read from disk keep the file order.
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "config/area_record.h"
#include "config/config_record.h"

namespace orv::editor {

struct AreaEntry {
  AreaRecord record;
  // The name the area had in ORVEX.AX when it was read; none for areas added since. Saving
  // finds the area's current counters in ORVEX.AX by it.
  std::optional<std::string> loadedName;
};

class AreaList {
 public:
  using Entries = std::list<AreaEntry>;
  using Iterator = Entries::iterator;

  // Starts with the placeholder of the configuration.
  explicit AreaList(const ConfigRecord& config);
  // The records as read; an empty vector gives the placeholder.
  void assign(const std::vector<AreaRecord>& records, const ConfigRecord& config);

  Entries& entries() { return entries_; }
  const Entries& entries() const { return entries_; }
  Iterator begin() { return entries_.begin(); }
  Iterator end() { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }

  // True when the list holds only the unnamed placeholder.
  bool onlyPlaceholder() const;
  // Puts the entry in name order and returns where it went; a list holding only the
  // placeholder has the placeholder replaced.
  Iterator insertInNameOrder(AreaEntry entry);
  // Moves an entry of the list to its place in name order.
  Iterator reposition(Iterator entry);
  // Unlinks the entry and returns the area to show next: the following one, or the one before
  // when it was the last. Removing the only area leaves a new placeholder.
  Iterator remove(Iterator entry);

  // Another area (not `except`) with the name, compared without regard to case, or end().
  Iterator findName(const std::string& name, Iterator except);
  // Another area (not `except`) with the non-zero board, or end().
  Iterator findBoard(std::uint8_t board, Iterator except);

  // The records in list order, as the files are written.
  std::vector<AreaRecord> records() const;

  bool modified = false;  // set by every change; the manager saves when it is set

 private:
  Entries entries_;
  AreaRecord placeholder_;  // a new record of the configuration, with an empty name
};

// The name of a record, as stored (without the trimming of the save).
std::string areaName(const AreaRecord& record);
// True when a goes in front of b: ascending byte order of the names.
bool nameOrderBefore(const AreaRecord& a, const AreaRecord& b);

}  // namespace orv::editor

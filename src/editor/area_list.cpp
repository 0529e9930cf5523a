/*
 * Keeps the echo areas as a std::list of records, each with the name it was loaded under, and
 * never lets the list go empty: a blank placeholder record built from the configuration stands in.
 * reposition and remove erase the entry passed in, so callers continue with the iterator they
 * return.
 */
#include "editor/area_list.h"

#include <cstring>

#include "foundation/bytes.h"
#include "foundation/text.h"

namespace orv::editor {

std::string areaName(const AreaRecord& record) { return fieldText(record.areaName); }

bool nameOrderBefore(const AreaRecord& a, const AreaRecord& b) {
  std::string left = areaName(a), right = areaName(b);
  // Comparing one byte past the shorter name takes in its terminating NUL, so a prefix sorts
  // first: "AB" goes before "ABC". Neither of two equal names is before the other.
  return std::memcmp(left.c_str(), right.c_str(), std::min(left.size(), right.size()) + 1) < 0;
}

AreaList::AreaList(const ConfigRecord& config) : placeholder_(newAreaRecord(config)) {
  entries_.push_back({placeholder_, std::nullopt});
}

void AreaList::assign(const std::vector<AreaRecord>& records, const ConfigRecord& config) {
  placeholder_ = newAreaRecord(config);
  entries_.clear();
  for (const AreaRecord& record : records) entries_.push_back({record, areaName(record)});
  if (entries_.empty()) entries_.push_back({placeholder_, std::nullopt});
}

bool AreaList::onlyPlaceholder() const {
  return entries_.size() == 1 && isBlank(areaName(entries_.front().record));
}

AreaList::Iterator AreaList::insertInNameOrder(AreaEntry entry) {
  if (onlyPlaceholder()) {
    entries_.front() = std::move(entry);
    return entries_.begin();
  }
  // Not after the first: in front; not before the last: at the end; otherwise in front of
  // the first area whose name is greater.
  Iterator place = entries_.begin();
  // A name equal to the first goes in front of it, while the loop below puts a name after existing
  // equal ones: with ALPHA, DELTA, KILO in the list, ECHO stops at KILO.
  if (!nameOrderBefore(entries_.front().record, entry.record)) {
    place = entries_.begin();
  } else if (!nameOrderBefore(entry.record, entries_.back().record)) {
    place = entries_.end();
  } else {
    while (place != entries_.end() && !nameOrderBefore(entry.record, place->record)) ++place;
  }
  return entries_.insert(place, std::move(entry));
}

AreaList::Iterator AreaList::reposition(Iterator entry) {
  AreaEntry moved = std::move(*entry);
  entries_.erase(entry);
  // It was the only entry, and insertInNameOrder reads front() and back(), which an empty list
  // does not have.
  if (entries_.empty()) {
    entries_.push_back(std::move(moved));
    return entries_.begin();
  }
  return insertInNameOrder(std::move(moved));
}

AreaList::Iterator AreaList::remove(Iterator entry) {
  // The only entry is overwritten with the placeholder rather than erased, which keeps the list
  // non-empty.
  if (entries_.size() == 1) {
    entries_.front() = {placeholder_, std::nullopt};
    return entries_.begin();
  }
  Iterator next = entries_.erase(entry);
  if (next == entries_.end()) --next;
  return next;
}

AreaList::Iterator AreaList::findName(const std::string& name, Iterator except) {
  for (Iterator it = entries_.begin(); it != entries_.end(); ++it) {
    if (it != except && equalsNoCase(trimmed(areaName(it->record)), trimmed(name))) return it;
  }
  return entries_.end();
}

AreaList::Iterator AreaList::findBoard(std::uint8_t board, Iterator except) {
  // Board 0 never matches, so any number of areas may have it.
  if (board == 0) return entries_.end();
  for (Iterator it = entries_.begin(); it != entries_.end(); ++it) {
    if (it != except && it->record.board == board) return it;
  }
  return entries_.end();
}

std::vector<AreaRecord> AreaList::records() const {
  std::vector<AreaRecord> result;
  for (const AreaEntry& entry : entries_) result.push_back(entry.record);
  return result;
}

}  // namespace orv::editor

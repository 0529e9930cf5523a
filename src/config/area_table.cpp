/*
 * Keeps the ORVEX.AX entries in memory as an ordered list of slots, and reads or rewrites single
 * ORVEX.AR records on demand through a file held open for reading and writing. loadAreaTable must
 * come first: it fills the slots and builds the two lookups of first slot per board and per
 * upper-cased name, which sorting rebuilds. Lookups and movements share a position (index_), the
 * slot last read successfully (current_) and a saved mark. closeAreaTable writes the slots back as
 * the new index in their present order, so a sort persists, then closes the record file.
 */
#include "config/area_table.h"

#include <algorithm>
#include <new>

#include "foundation/errors.h"
#include "foundation/text.h"

namespace orv {
namespace {

const char* const areasFileName = "ORVEX.AR";
const char* const indexFileName = "ORVEX.AX";

std::string nameKey(const AreaIndexEntry& entry) { return upperCased(fieldText(entry.areaName)); }

}  // namespace

int AreaTable::loadAreaTable(const std::string& directory) {
  slots_.clear();
  areaFile_.close();
  directory_ = directory;
  File indexFile = File::open(directory + indexFileName, File::Mode::Read);
  if (!indexFile.isOpen()) return static_cast<int>(ErrorCode::openFailed);
  areaFile_ = File::open(directory + areasFileName, File::Mode::ReadWrite);
  if (!areaFile_.isOpen()) return static_cast<int>(ErrorCode::openFailed);
  // Only whole entries count: a 110-byte index gives 2 slots, while an empty or unknown size gives
  // 0 and the load fails as areasNotFound.
  std::size_t count = static_cast<std::size_t>(indexFile.size().value_or(0) / AreaIndexEntry::size);
  if (count == 0) return static_cast<int>(ErrorCode::areasNotFound);
  try {
    std::vector<std::uint8_t> bytes(count * AreaIndexEntry::size);
    long got = indexFile.read(bytes.data(), bytes.size());
    // A negative read counts as no bytes, so every slot gets a zero entry, whose record number 0
    // makes each later read of it fail.
    std::size_t whole = got > 0 ? static_cast<std::size_t>(got) / AreaIndexEntry::size : 0;
    slots_.reserve(count);
    for (std::size_t n = 0; n < count; ++n) {
      // Entries the file did not deliver stay zero, as allocated.
      slots_.push_back(n < whole ? decodeAreaIndexEntry(std::span(bytes).subspan(n * AreaIndexEntry::size,
                                                                                 AreaIndexEntry::size))
                                 : AreaIndexEntry{});
    }
    rebuildLookups();
  } catch (const std::bad_alloc&) {
    slots_.clear();
    return static_cast<int>(ErrorCode::noMemory);
  }
  // Position and mark are reset only on success; the error returns above leave them as they were.
  index_ = current_ = mark_ = 0;
  return 0;
}

bool AreaTable::readSlotRecord(int slot, AreaRecord& record) {
  std::uint16_t number = slots_[static_cast<std::size_t>(slot)].recordNumber;
  if (number == 0 || !areaFile_.isOpen()) return false;  // record 0 lies before the file
  // Whatever part of the record arrives replaces the front of the buffer.
  std::vector<std::uint8_t> bytes = encodeAreaRecord(record);
  // Record n starts at (n-1)*686, so record 3 starts at byte 1372.
  if (!areaFile_.seek(static_cast<std::uint64_t>(number - 1u) * AreaRecord::size)) return false;
  std::size_t got = 0;
  while (got < bytes.size()) {
    long part = areaFile_.read(bytes.data() + got, bytes.size() - got);
    // The loop continues over partial reads; end of file or an error stops it and leaves got
    // short.
    if (part <= 0) break;
    got += static_cast<std::size_t>(part);
  }
  record = decodeAreaRecord(bytes);
  // record is replaced even after a short read, but only a whole record reports success.
  return got == AreaRecord::size;
}

void AreaTable::resetToFirst() { index_ = current_ = 0; }

bool AreaTable::moveTo(int slot, AreaRecord& record) {
  // Only an active record can become current; anything else sends the position back to slot 0.
  if (readSlotRecord(slot, record) && record.isActive()) {
    index_ = current_ = slot;
    return true;
  }
  resetToFirst();
  return false;
}

bool AreaTable::firstArea(AreaRecord& record) {
  if (slots_.empty()) return false;
  index_ = 0;
  return moveTo(0, record);
}

bool AreaTable::nextArea(AreaRecord& record) {
  if (index_ >= count() - 1) return false;
  ++index_;
  // Unlike moveTo, the next record is taken whether it is active or not.
  if (readSlotRecord(index_, record)) {
    current_ = index_;
    return true;
  }
  resetToFirst();
  return false;
}

bool AreaTable::areaAt(int slot, AreaRecord& record) {
  // The position moves to slot even when the read fails; slot must lie within the table, as it
  // indexes slots_ unchecked.
  index_ = current_ = slot;
  return readSlotRecord(slot, record);
}

bool AreaTable::findAreaByBoard(std::uint8_t board, AreaRecord& record) {
  if (slots_.empty()) return false;
  // The current slot wins when it already has the board, even if an earlier slot shares it;
  // otherwise the lookup gives the lowest slot with that board.
  if (slots_[static_cast<std::size_t>(index_)].board == board) return moveTo(index_, record);
  int slot = firstSlotOfBoard_[board];
  if (slot < 0) {
    resetToFirst();
    return false;
  }
  return moveTo(slot, record);
}

bool AreaTable::findAreaByName(std::string_view name, AreaRecord& record) {
  if (slots_.empty()) return false;
  // Names compare without regard to case, here directly and below through the upper-cased lookup
  // key.
  if (equalsNoCase(fieldText(slots_[static_cast<std::size_t>(index_)].areaName), name)) return moveTo(index_, record);
  auto found = firstSlotOfName_.find(upperCased(name));
  if (found == firstSlotOfName_.end()) {
    resetToFirst();
    return false;
  }
  return moveTo(found->second, record);
}

void AreaTable::markCurrentRecord(std::uint8_t clear, std::uint8_t set) {
  if (slots_.empty()) return;
  AreaRecord record;
  // An unreadable record is left alone without notice, while a failed write back is fatal.
  if (!readSlotRecord(index_, record)) return;
  record.areaFlags = static_cast<std::uint8_t>((record.areaFlags & ~clear) | set);
  std::uint16_t number = slots_[static_cast<std::size_t>(index_)].recordNumber;
  auto bytes = encodeAreaRecord(record);
  if (!areaFile_.seek(static_cast<std::uint64_t>(number - 1u) * AreaRecord::size) || !areaFile_.writeAll(bytes)) {
    fatalError(ErrorCode::writeFailed, areasFileName);
  }
}

void AreaTable::deactivateCurrentArea() { markCurrentRecord(areaFlag::active, 0); }

// Deleting also clears active, so moveTo will not stop at a deleted area; the slot and its index
// entry remain.
void AreaTable::deleteCurrentArea() { markCurrentRecord(areaFlag::active, areaFlag::deleted); }

void AreaTable::sortAreaTable(int key) {
  std::vector<std::pair<std::string, AreaIndexEntry>> keyed;
  keyed.reserve(slots_.size());
  for (const auto& slot : slots_) {
    std::string sortKey;
    // Board sorts by its byte value, group by its character, and anything else by upper-cased
    // name; equal keys keep their previous slot order.
    if (key == areaSortKey::board) sortKey.assign(1, static_cast<char>(slot.board));
    else if (key == areaSortKey::group) sortKey.assign(1, slot.group);
    else sortKey = nameKey(slot);
    keyed.emplace_back(std::move(sortKey), slot);
  }
  // std::string compares its bytes as unsigned values, so "_" sorts after the letters.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t n = 0; n < keyed.size(); ++n) slots_[n] = keyed[n].second;
  // Slots have moved, so the lookups are rebuilt and the position returns to slot 0; the mark is
  // not moved and may now refer to a different area.
  rebuildLookups();
  resetToFirst();
}

int AreaTable::markAreaPosition() {
  mark_ = index_;
  return index_;
}

int AreaTable::returnToMark() {
  // Only index_ moves; current_ keeps the slot last read.
  index_ = mark_;
  return index_;
}

void AreaTable::closeAreaTable() {
  // An empty table writes nothing and returns before closing the record file.
  if (slots_.empty()) return;
  bool anyName = std::any_of(slots_.begin(), slots_.end(),
                             [](const AreaIndexEntry& e) { return !trimmed(fieldText(e.areaName)).empty(); });
  std::string indexPath = directory_ + indexFileName;
  if (!anyName) {
    // With no named entry the index is removed rather than written.
    if (isRegularFile(indexPath)) removeFile(indexPath);
  } else {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(slots_.size() * AreaIndexEntry::size);
    for (const auto& slot : slots_) {
      auto entry = encodeAreaIndexEntry(slot);
      bytes.insert(bytes.end(), entry.begin(), entry.end());
    }
    // Either failure to replace the index is fatal.
    switch (replaceFileAtomically(indexPath, bytes)) {
      case ReplaceResult::Ok: break;
      case ReplaceResult::CreateFailed: fatalError(ErrorCode::openFailed, indexFileName);
      case ReplaceResult::WriteFailed: fatalError(ErrorCode::writeFailed, indexFileName);
    }
  }
  areaFile_.close();
  slots_.clear();
  firstSlotOfName_.clear();
  index_ = current_ = mark_ = 0;
}

void AreaTable::rebuildLookups() {
  firstSlotOfBoard_.fill(-1);
  firstSlotOfName_.clear();
  firstSlotOfName_.reserve(slots_.size());
  // Walking from the last slot down lets lower slots overwrite higher ones, so each key ends on
  // its first slot: board 5 at slots 1 and 4 gives 1.
  for (int slot = count() - 1; slot >= 0; --slot) {
    const auto& entry = slots_[static_cast<std::size_t>(slot)];
    firstSlotOfBoard_[entry.board] = slot;
    firstSlotOfName_[nameKey(entry)] = slot;
  }
}

void failOnAreaLoadResult(int result) {
  // Maps a load status to its fatal error; 0 means success and returns.
  switch (result) {
    case 0: return;
    case 244: fatalError(ErrorCode::configNotFound, "ORVEX.CF");
    case 245: fatalError(ErrorCode::areasNotFound, areasFileName);
    case 246: fatalError(ErrorCode::nodesNotFound, "ORVEX.ND");
    case 247: fatalError(ErrorCode::openFailed, areasFileName);
    case 248: fatalError(ErrorCode::readFailed, areasFileName);
    case 253: fatalError(ErrorCode::noMemory, "");
    default: fatalError(ErrorCode::unknown, "");
  }
}

}  // namespace orv

#pragma once
// The echo areas as orvtools commands see them: the whole index ORVEX.AX in memory, ORVEX.AR
// kept open, and a position that moves by slot, by board or by name. Each move reads the
// record of the slot it arrives at into the caller's buffer.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "config/area_record.h"
#include "foundation/startup.h"
#include "platform/files.h"

namespace orv {

namespace areaSortKey {
constexpr int name = 1;
constexpr int board = 2;
constexpr int group = 3;
}  // namespace areaSortKey

class AreaTable {
 public:
  AreaTable() = default;
  AreaTable(const AreaTable&) = delete;
  AreaTable& operator=(const AreaTable&) = delete;

  // Loads ORVEX.AX and opens ORVEX.AR for reading and writing in the directory (empty or
  // ending in '/'). Returns 0, 247 when either file cannot be opened, 245 when the index holds
  // no whole entry, 253 when memory runs out.
  int loadAreaTable(const std::string& directory = configDirectory());

  // The moves. firstArea, findAreaByBoard and findAreaByName succeed when the whole record was
  // read and the area is active; a failed move makes the first slot current and returns false.
  bool firstArea(AreaRecord& record);
  // Advances by one slot whatever the area's flags; false on the last slot (nothing changes)
  // or when the record cannot be read (the first slot becomes current).
  bool nextArea(AreaRecord& record);
  // Makes the slot current whatever its area's flags and reads its record; false when the
  // record cannot be read whole (record number 0, or past the end of ORVEX.AR). The slot is
  // current all the same, so a walk over every slot goes on behind it.
  bool areaAt(int slot, AreaRecord& record);
  bool findAreaByBoard(std::uint8_t board, AreaRecord& record);
  // The name compares without regard to case.
  bool findAreaByName(std::string_view name, AreaRecord& record);

  // Clear the active flag (and set the deleted flag) of the record at the position, in
  // ORVEX.AR; the slot in memory stays as it is. A record that cannot be read is left alone;
  // a failed write is fatal 249.
  void deactivateCurrentArea();
  void deleteCurrentArea();

  // Orders the slots by name (key 1 and any other), board (2) or group (3) and makes the first
  // slot current. Only memory changes.
  void sortAreaTable(int key);

  int markAreaPosition();
  // Restores the remembered position; the current slot stays until the next move.
  int returnToMark();

  // Writes ORVEX.AX from memory in its present order (through a temporary file) and releases
  // the table; when no slot has a name the index is removed instead. Fatal 247 or 249.
  void closeAreaTable();

  bool isLoaded() const { return !slots_.empty(); }
  int count() const { return static_cast<int>(slots_.size()); }
  int index() const { return index_; }
  // The index entry of the current slot (the table must be loaded).
  AreaIndexEntry& currentEntry() { return slots_[static_cast<std::size_t>(current_)]; }
  const AreaIndexEntry& entryAt(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
  AreaIndexEntry& entryAt(int slot) { return slots_[static_cast<std::size_t>(slot)]; }

 private:
  bool readSlotRecord(int slot, AreaRecord& record);
  bool moveTo(int slot, AreaRecord& record);
  void resetToFirst();
  void rebuildLookups();
  void markCurrentRecord(std::uint8_t clear, std::uint8_t set);

  std::vector<AreaIndexEntry> slots_;
  int index_ = 0;
  int current_ = 0;
  int mark_ = 0;
  File areaFile_;
  std::string directory_;
  // The first slot of each board and of each upper-cased name, so that lookups per message
  // do not scan the table.
  std::array<int, 256> firstSlotOfBoard_{};
  std::unordered_map<std::string, int> firstSlotOfName_;
};

// Turns a non-zero result of loadAreaTable into its fatal error (244 ORVEX.CF, 245, 247 and
// 248 ORVEX.AR, 246 ORVEX.ND, 253, others 255); returns when the result is 0.
void failOnAreaLoadResult(int result);

}  // namespace orv

/*
 * Keeps the AKA numbers stored in area records pointing at the right addresses after the editor's
 * address table has changed. A number is a 1-based slot in config.addresses, and startAddresses
 * holds the table as it was at the start. toStartNumbers turns a record into start numbering and
 * remembers, by upper-cased area name, the addresses it named. toCurrentNumbers turns start
 * numbers into current ones, preferring those remembered addresses. renumberAreaFiles applies
 * toCurrentNumbers to every record of ORVEX.AR. All of them do nothing unless addressesChanged is
 * set.
 */
#include "editor/area_aka_numbers.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/text.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

std::string nameKey(const AreaRecord& record) { return upperCased(trimmed(fieldText(record.areaName))); }

// The 1-based slot of the address in the table, or 0.
std::uint8_t slotOf(const std::array<FidoAddress, 16>& table, const FidoAddress& address) {
  // An unused address never matches, not even an unused slot.
  if (!address.used()) return 0;
  auto found = std::find(table.begin(), table.end(), address);
  return found == table.end() ? 0 : static_cast<std::uint8_t>(found - table.begin() + 1);
}

// Ascending, the zeros last.
void sortSeenBys(AreaRecord& record) {
  std::sort(record.seenByAkas.begin(), record.seenByAkas.end(), [](std::uint8_t a, std::uint8_t b) {
    // Zeros sort after every non-zero number: {3, 0, 1} becomes {1, 3, 0}.
    if (a == 0 || b == 0) return a != 0 && b == 0;
    return a < b;
  });
}

// Each number mapped, up to the first 0 of the SEEN-BY list.
void mapNumbers(AreaRecord& record, const std::function<std::uint8_t(std::uint8_t)>& map) {
  record.originAka = map(record.originAka);
  // A number mapped to 0 stays in place until the sort moves it behind the rest.
  for (std::size_t i = 0; i < record.seenByAkas.size() && record.seenByAkas[i] != 0; ++i) {
    record.seenByAkas[i] = map(record.seenByAkas[i]);
  }
  sortSeenBys(record);
}

// The number in the start table for a current number; 0 when the start table has none for it.
std::uint8_t startNumber(const EditorSession& session, std::uint8_t number) {
  const auto& now = session.config.addresses;
  if (number == 0 || number > now.size() || !now[number - 1u].used()) return 0;
  if (std::uint8_t slot = slotOf(session.startAddresses, now[number - 1u])) return slot;
  // A current address absent from the start table keeps its number only when renumberAka maps that
  // same number back to itself.
  return renumberAka(session, number) == number ? number : 0;
}

}  // namespace

std::uint8_t renumberAka(const EditorSession& session, std::uint8_t number) {
  const auto& now = session.config.addresses;
  if (number == 0 || number > now.size()) return 0;
  const FidoAddress& wanted = session.startAddresses[number - 1u];
  // The walk stops at the first unused slot, so slots after a gap are never searched.
  for (std::size_t slot = 0; slot < now.size() && now[slot].used(); ++slot) {
    if (wanted.used() && now[slot] == wanted) return static_cast<std::uint8_t>(slot + 1);
  }
  // The address is gone. The slot keeps the number when its address was edited in place, not
  // when another of the old addresses moved up into it after a deletion.
  const FidoAddress& inSlot = now[number - 1u];
  if (!inSlot.used()) return 0;
  const auto& before = session.startAddresses;
  // E.g. start {A, B, C}. Deleting A gives {B, C}: number 1 now holds B, a start address, so the
  // result is 0. Editing A into D gives {D, B, C}: D is new, so 1 stays.
  return std::find(before.begin(), before.end(), inSlot) == before.end() ? number : 0;
}

void toCurrentNumbers(const EditorSession& session, AreaRecord& record) {
  if (!session.addressesChanged) return;
  auto kept = session.areaAkaAddresses.find(nameKey(record));
  if (kept == session.areaAkaAddresses.end()) {
    mapNumbers(record, [&](std::uint8_t number) { return renumberAka(session, number); });
    return;
  }
  // Saved since the addresses changed: the addresses it referred to then, where they are now.
  const auto& addresses = kept->second;
  record.originAka = slotOf(session.config.addresses, addresses[0]);
  // Cleared first, so nothing of the stored list survives; addresses gone from the table are
  // dropped and the rest packed from the front.
  record.seenByAkas.fill(0);
  std::size_t count = 0;
  for (std::size_t i = 1; i < addresses.size(); ++i) {
    if (std::uint8_t slot = slotOf(session.config.addresses, addresses[i])) record.seenByAkas[count++] = slot;
  }
  sortSeenBys(record);
}

void toStartNumbers(EditorSession& session, AreaRecord& record) {
  if (!session.addressesChanged) return;
  std::array<FidoAddress, 17> addresses{};
  auto addressOf = [&](std::uint8_t number) {
    return number == 0 || number > session.config.addresses.size() ? FidoAddress{} : session.config.addresses[number - 1u];
  };
  addresses[0] = addressOf(record.originAka);
  for (std::size_t i = 0; i < record.seenByAkas.size() && record.seenByAkas[i] != 0; ++i) {
    addresses[i + 1] = addressOf(record.seenByAkas[i]);
  }
  // Overwrites any earlier save of an area of the same name.
  session.areaAkaAddresses[nameKey(record)] = addresses;
  mapNumbers(record, [&](std::uint8_t number) { return startNumber(session, number); });
}

bool renumberAreaFiles(EditorSession& session, std::string& error) {
  if (!session.addressesChanged) return true;
  std::string path = resolvePath(session.configDirectory + "ORVEX.AR");
  if (!isRegularFile(path)) return true;
  std::optional<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  if (!bytes) {
    error = std::strerror(errno != 0 ? errno : EIO);
    return false;
  }
  std::vector<std::uint8_t> renumbered = *bytes;
  // Only whole records are converted; trailing bytes shorter than a record are copied unchanged.
  for (std::size_t at = 0; at + AreaRecord::size <= renumbered.size(); at += AreaRecord::size) {
    std::span<std::uint8_t> slice(renumbered.data() + at, AreaRecord::size);
    AreaRecord record = decodeAreaRecord(slice);
    toCurrentNumbers(session, record);
    std::vector<std::uint8_t> encoded = encodeAreaRecord(record);
    std::copy(encoded.begin(), encoded.end(), slice.begin());
  }
  // Nothing is written when no record changed.
  if (renumbered == *bytes) return true;
  FileReplacement file = FileReplacement::create(path);
  if (!file.isOpen() || !file.write(renumbered.data(), renumbered.size()) || !file.commit()) {
    error = std::strerror(file.errorNumber() != 0 ? file.errorNumber() : EIO);
    return false;
  }
  return true;
}

}  // namespace orv::editor

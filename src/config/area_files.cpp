/*
 * Loads and saves the editor's whole echo-area list as two dense files in the configuration
 * directory: ORVEX.AR with one record per area, and ORVEX.AX with one index entry per record.
 * Reading takes records in the index's order, along with its traffic counters, or in the records'
 * own file order when the index is absent. Every path of the reader ends through one step that
 * leaves the list non-empty. Writing numbers the kept records from 1 as it goes, so entry n names
 * record n. Both files are built as replacements that are either committed here or handed to the
 * caller to commit alongside other files.
 */
#include "config/area_files.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "foundation/bytes.h"
#include "foundation/text.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace orv {
namespace {

const char* const areasFileName = "ORVEX.AR";
const char* const indexFileName = "ORVEX.AX";

// The whole file, or nothing with the reason in errorNumber.
bool readAll(File& file, std::vector<std::uint8_t>& bytes, int& errorNumber) {
  // A size that cannot be learned fails the read; errno is kept when set, and otherwise EIO is
  // reported, so this branch always leaves a non-zero cause.
  auto size = file.size();
  if (!size) {
    errorNumber = errno != 0 ? errno : EIO;
    return false;
  }
  bytes.resize(static_cast<std::size_t>(*size));
  // An empty file skips the read and yields zero bytes, which counts as success.
  long got = bytes.empty() ? 0 : file.read(bytes.data(), bytes.size());
  if (got < 0) {
    errorNumber = errno != 0 ? errno : EIO;
    return false;
  }
  // A short read shrinks the buffer to what arrived; callers then use only whole records, so a
  // file cut mid-record loses just its last partial record.
  bytes.resize(static_cast<std::size_t>(got));
  return true;
}

// Trims a text field; a field without terminator is cut so that it ends in one.
template <std::size_t N>
void trimField(std::array<char, N>& field) {
  std::string text = fieldText(field);
  std::string clean = trimmed(text);
  // The field is rewritten when trimming changed it or when all N bytes held text, meaning no
  // terminator was found; an already trimmed, terminated field is left untouched.
  if (clean != text || text.size() == N) setFieldText(field, clean);
}

// An area counts as named only when its name holds something besides blanks; writeAreaFiles uses
// this to decide whether any area is left to write.
bool hasName(const AreaRecord& record) { return !trimmed(fieldText(record.areaName)).empty(); }

}  // namespace

std::string AreaFilesResult::message() const {
  switch (error) {
    case Error::none: return "";
    case Error::areasOpen: return "Error opening Areas file!";
    case Error::indexOpen: return "Error opening Index file!";
    case Error::io: return std::string("File I/O Error: ") + std::strerror(errorNumber);
  }
  // Reached only for a value outside the enumerators, which gets no text.
  return "";
}

AreaFilesResult readAreaFiles(const std::string& configDir, ConfigRecord& config, std::vector<AreaRecord>& areas) {
  AreaFilesResult result;
  areas.clear();
  std::string areasPath = configDir + areasFileName;
  std::string indexPath = configDir + indexFileName;
  // Every return goes through here, error returns included, and each error happens before any
  // record is kept, so the editor then gets just one new record.
  auto finish = [&]() {
    if (areas.empty()) areas.push_back(newAreaRecord(config));
    return result;
  };
  // A missing ORVEX.AR is not an error: the result is ok and the list is one new record.
  if (!isRegularFile(areasPath)) return finish();

  File areasFile = File::open(areasPath, File::Mode::Read);
  std::vector<std::uint8_t> records;
  if (!areasFile.isOpen()) {
    result.error = AreaFilesResult::Error::areasOpen;
    result.errorNumber = areasFile.errorNumber();
    return finish();
  }
  if (!readAll(areasFile, records, result.errorNumber)) {
    result.error = AreaFilesResult::Error::io;
    return finish();
  }
  // Whole records only: 1400 bytes give 2 records of 686, and the 28 bytes left over are ignored.
  std::size_t recordCount = records.size() / AreaRecord::size;
  auto recordAt = [&](std::size_t position) {  // 0-based, position < recordCount
    return decodeAreaRecord(std::span(records).subspan(position * AreaRecord::size, AreaRecord::size));
  };
  auto keep = [&](AreaRecord record) {
    if (record.isDeleted()) return;
    areas.push_back(record);
  };

  if (!isRegularFile(indexPath)) {
    config.statsResetTime = 0;
    for (std::size_t position = 0; position < recordCount; ++position) {
      AreaRecord record = recordAt(position);
      record.statMessages = 0;
      record.statDupes = 0;
      keep(record);
    }
    return finish();
  }

  File indexFile = File::open(indexPath, File::Mode::Read);
  std::vector<std::uint8_t> entries;
  if (!indexFile.isOpen()) {
    result.error = AreaFilesResult::Error::indexOpen;
    result.errorNumber = indexFile.errorNumber();
    return finish();
  }
  if (!readAll(indexFile, entries, result.errorNumber)) {
    result.error = AreaFilesResult::Error::io;
    return finish();
  }
  // The index decides both the order and which records appear; a record that no entry names is
  // left out.
  std::size_t entryCount = entries.size() / AreaIndexEntry::size;
  for (std::size_t n = 0; n < entryCount; ++n) {
    AreaIndexEntry entry =
        decodeAreaIndexEntry(std::span(entries).subspan(n * AreaIndexEntry::size, AreaIndexEntry::size));
    // A record number outside ORVEX.AR finds the file exhausted, which ends the reading.
    if (entry.recordNumber == 0 || entry.recordNumber > recordCount) break;
    // recordNumber is 1-based, so an entry naming record 3 reads bytes 1372 to 2057 through
    // recordAt(2).
    AreaRecord record = recordAt(entry.recordNumber - 1u);
    // Counters are taken only when entry and record agree on the board; a mismatch gives 0 rather
    // than numbers belonging to another board.
    bool sameBoard = entry.board == record.board;
    record.statMessages = sameBoard ? entry.statMessages : 0;
    record.statDupes = sameBoard ? entry.statDupes : 0;
    keep(record);
  }
  return finish();
}

std::optional<std::vector<AreaIndexEntry>> readAreaIndex(const std::string& configDir) {
  std::string indexPath = configDir + indexFileName;
  if (!isRegularFile(indexPath)) return std::nullopt;
  File indexFile = File::open(indexPath, File::Mode::Read);
  std::vector<std::uint8_t> bytes;
  int errorNumber = 0;
  if (!indexFile.isOpen() || !readAll(indexFile, bytes, errorNumber)) return std::nullopt;
  std::vector<AreaIndexEntry> entries;
  // Whole entries only: 110 bytes give 2 entries of 54 and the last 2 bytes are ignored; an empty
  // file gives an empty list, not nothing.
  for (std::size_t at = 0; at + AreaIndexEntry::size <= bytes.size(); at += AreaIndexEntry::size) {
    entries.push_back(decodeAreaIndexEntry(std::span(bytes).subspan(at, AreaIndexEntry::size)));
  }
  return entries;
}

AreaFilesResult writeAreaFiles(const std::string& configDir, const std::vector<AreaRecord>& areas,
                               std::vector<FileReplacement>* pending) {
  AreaFilesResult result;
  std::string areasPath = configDir + areasFileName;
  std::string indexPath = configDir + indexFileName;
  // Deleted and blank-named areas do not count here; when none is left, ORVEX.AR is removed,
  // ORVEX.AX is left as it is, and the result is ok.
  if (std::none_of(areas.begin(), areas.end(), [](const AreaRecord& r) { return !r.isDeleted() && hasName(r); })) {
    if (isRegularFile(areasPath)) removeFile(areasPath);
    return result;
  }

  FileReplacement areasFile = FileReplacement::create(areasPath);
  if (!areasFile.isOpen()) {
    result.error = AreaFilesResult::Error::areasOpen;
    result.errorNumber = areasFile.errorNumber();
    return result;
  }
  // If the index cannot be created, the areas replacement goes out of scope uncommitted, so it
  // replaces nothing.
  FileReplacement indexFile = FileReplacement::create(indexPath);
  if (!indexFile.isOpen()) {
    result.error = AreaFilesResult::Error::indexOpen;
    result.errorNumber = indexFile.errorNumber();
    return result;
  }
  // This is the written position, not the position in `areas`: deleted records are skipped without
  // using a number, so with A, deleted B, C the entries name records 1 and 2.
  std::uint16_t counter = 1;
  // Taken by value, so the trimming below changes only what is written, not the caller's list.
  for (AreaRecord record : areas) {
    if (record.isDeleted()) continue;
    trimField(record.areaName);
    trimField(record.comment);
    trimField(record.originLine);
    auto recordBytes = encodeAreaRecord(record);
    auto entryBytes = encodeAreaIndexEntry(indexEntryFor(record, counter));
    // A failed write returns with neither file committed.
    if (!areasFile.write(recordBytes.data(), recordBytes.size())) {
      result.error = AreaFilesResult::Error::io;
      result.errorNumber = areasFile.errorNumber();
      return result;
    }
    if (!indexFile.write(entryBytes.data(), entryBytes.size())) {
      result.error = AreaFilesResult::Error::io;
      result.errorNumber = indexFile.errorNumber();
      return result;
    }
    ++counter;
  }
  // Both files are whole; only the two renames remain.
  if (pending != nullptr) {
    // Both are finished before either is handed over, so the caller never receives one finished
    // file without the other.
    for (FileReplacement* file : {&areasFile, &indexFile}) {
      if (!file->finish()) {
        result.error = AreaFilesResult::Error::io;
        result.errorNumber = file->errorNumber();
        return result;
      }
    }
    pending->push_back(std::move(areasFile));
    pending->push_back(std::move(indexFile));
    return result;
  }
  // ORVEX.AR is put in place first; a failure to commit the index afterwards is then reported as
  // io.
  if (!areasFile.commit()) {
    result.error = AreaFilesResult::Error::io;
    result.errorNumber = areasFile.errorNumber();
    return result;
  }
  if (!indexFile.commit()) {
    result.error = AreaFilesResult::Error::io;
    result.errorNumber = indexFile.errorNumber();
  }
  return result;
}

}  // namespace orv

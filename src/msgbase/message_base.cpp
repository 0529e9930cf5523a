/*
 * Opens the five files of the message base, guards writers with a byte-range lock on MSGINFO.BBS,
 * and appends single messages to the live files in place. appendMessage takes the lock and
 * re-reads MSGINFO.BBS. It then lets repairTornAppend finish what a writer that died left half
 * done, and writes text, header, both index entries and MSGINFO.BBS in that order before
 * unlocking. Every helper here ends the run with a fatal error on a failed read, write or
 * measurement rather than returning it.
 */
#include "msgbase/message_base.h"

#include <algorithm>
#include <cerrno>

#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "msgbase/index_files.h"
#include "msgbase/message_text.h"
#include "platform/clock.h"

namespace orv {
namespace {

// The lock wait gives up once this many seconds of the given clock have passed since its first
// try.
constexpr double lockRetrySeconds = 15;
const char* const textFullText = "MSGTXT.BBS is full (65,535 blocks): run PACK";

File openBaseFile(const char* name) {
  File file = File::open(messageBaseFile(name), File::Mode::ReadWrite);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, name);
  return file;
}

void writeAt(File& file, std::uint64_t offset, std::span<const std::uint8_t> bytes, const char* name) {
  if (!file.seek(offset) || !file.writeAll(bytes)) fatalError(ErrorCode::writeFailed, name);
}

// The length of an open base file; a file that cannot be measured cannot be appended to.
std::uint64_t sizeOf(const File& file, const char* name) {
  auto size = file.size();
  if (!size) fatalError(ErrorCode::writeFailed, name);
  return *size;
}

// Record n is read from offset n times the header size; a short read is fatal.
MessageHeader readHeaderAt(File& headers, std::uint64_t record) {
  MessageHeader::Bytes bytes;
  if (!headers.seek(record * MessageHeader::size) || !headers.readExact(bytes)) fatalError(ErrorCode::readFailed, headerFileName);
  return MessageHeader::decode(bytes);
}

// Cuts a file to `records` whole records when it holds more.
void cutToRecords(File& file, std::uint64_t records, std::size_t recordSize, const char* name) {
  // A file already at or below the length is left alone, never extended.
  if (sizeOf(file, name) > records * recordSize && !file.truncate(records * recordSize)) {
    fatalError(ErrorCode::writeFailed, name);
  }
}

// Adds a header record number to ECHOMAIL.BBS or NETMAIL.BBS. A list that cannot be written is
// passed over: the mail processor then finds the message by its attributes.
void addToNewMailList(const char* name, std::uint32_t recordNumber) {
  // Other users may write the base directory: a link planted under the list's name is left
  // alone (with a log line), never appended to.
  File list = openSpoolFileOrLog(messageBaseFile(name), File::Mode::Append);
  // Only the low 16 bits of the record number are stored, low byte first: record 0x1234 is written
  // as 0x34, 0x12.
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(recordNumber & 0xFF),
                           static_cast<std::uint8_t>((recordNumber >> 8) & 0xFF)};
  // Nothing is written when the list could not be opened.
  if (list.isOpen()) list.writeAll(bytes, sizeof bytes);
}

// MSGINFO.BBS as it is now; a short file reads as zeros where it ends.
MessageBaseInfo readBaseInfo(File& info) {
  // The buffer starts zeroed, so the bytes past a short file's end decode as zeros; only a read
  // error is fatal.
  MessageBaseInfo::Bytes bytes{};
  if (!info.seek(0) || info.read(bytes.data(), bytes.size()) < 0) fatalError(ErrorCode::readFailed, infoFileName);
  return MessageBaseInfo::decode(bytes);
}

}  // namespace

TornAppend repairTornAppend(MessageBase& base, MessageBaseInfo& info) {
  TornAppend repaired;
  std::uint64_t headers = sizeOf(base.headers, headerFileName) / MessageHeader::size;
  std::uint64_t indexed = std::min(sizeOf(base.index, indexFileName) / MessageIndexEntry::size,
                                   sizeOf(base.toIndex, toIndexFileName) / ToIndexEntry::size);
  // Headers at the end numbered above highMsg were appended without their counters.
  std::uint64_t firstUncounted = headers;
  while (firstUncounted > 0 && readHeaderAt(base.headers, firstUncounted - 1).msgNum > info.highMsg) --firstUncounted;
  // Index entries beyond the last whole header belong to no header and are dropped.
  cutToRecords(base.index, headers, MessageIndexEntry::size, indexFileName);
  cutToRecords(base.toIndex, headers, ToIndexEntry::size, toIndexFileName);
  for (std::uint64_t record = std::min(indexed, firstUncounted); record < headers; ++record) {
    MessageHeader header = readHeaderAt(base.headers, record);
    if (record >= indexed) {
      writeAt(base.index, record * MessageIndexEntry::size, indexEntryFor(header).encode(), indexFileName);
      writeAt(base.toIndex, record * ToIndexEntry::size, toIndexEntryFor(header).encode(), toIndexFileName);
      ++repaired.indexRecords;
    }
    if (record >= firstUncounted) {
      info.highMsg = std::max(info.highMsg, header.msgNum);
      if (!header.isDeleted() && header.board >= 1 && header.board <= maxBoards) {
        ++info.activeMsgs[header.board - 1];
        ++info.totalActive;
      }
      ++repaired.counted;
    }
  }
  // An index-only repair leaves MSGINFO.BBS untouched.
  if (repaired.counted > 0) writeAt(base.info, 0, info.encode(), infoFileName);
  return repaired;
}

std::string messageBaseFile(const std::string& fileName) {
  return resolvePath(joinPath(fieldText(config().messageBasePath), fileName));
}

// The base counts as present when any one of its files exists. A base missing some of them passes
// this check and then stops at the first file that will not open.
MessageBase openMessageBase() {
  requireDirectory(ConfiguredDirectory::messageBase);
  if (!messageBaseExists()) {
    fatalError("No message base in this directory ->",
               fieldText(config().messageBasePath) + " (ORVTOOLS INDEX creates an empty one)",
               static_cast<int>(ErrorCode::openFailed));
  }
  MessageBase base;
  base.index = openBaseFile(indexFileName);
  base.headers = openBaseFile(headerFileName);
  base.toIndex = openBaseFile(toIndexFileName);
  base.text = openBaseFile(textFileName);
  base.info = openBaseFile(infoFileName);
  base.baseInfo = readBaseInfo(base.info);
  // readBaseInfo leaves the file past the record, so it is put back at its start.
  base.info.seek(0);
  return base;
}

double steadySeconds() { return monotonicSeconds(); }

namespace {
// Busy (EAGAIN or EACCES) retries every 10 ms until the time limit. Errors meaning the file system
// has no byte locks count as holding the lock, and any other error fails at once. The #if guards
// leave out a case label where the two errno values are the same number, which would otherwise not
// compile.
bool waitForBaseLockBytes(File& info, const LockClock& clock, bool shared) {
  double started = clock();
  for (;;) {
    bool had = shared ? info.tryShareBytes(MessageBaseInfo::lockOffset, MessageBaseInfo::lockLength)
                      : info.tryLockBytes(MessageBaseInfo::lockOffset, MessageBaseInfo::lockLength);
    if (had) return true;
    switch (info.errorNumber()) {
      case EAGAIN:
#if EACCES != EAGAIN
      case EACCES:
#endif
        if (clock() - started >= lockRetrySeconds) return false;
        sleepMilliseconds(10);
        break;
      case EINVAL:
      case ENOSYS:
#if EOPNOTSUPP != ENOTSUP
      case EOPNOTSUPP:
#endif
      case ENOTSUP:
        // No locking on this file system: the base is used without it.
        return true;
      default:
        return false;
    }
  }
}
}  // namespace

bool lockBaseInfoFile(File& info, const LockClock& clock) { return waitForBaseLockBytes(info, clock, false); }

bool shareBaseInfoFile(File& info, const LockClock& clock) { return waitForBaseLockBytes(info, clock, true); }

void unlockBaseInfoFile(File& info) { info.unlockBytes(MessageBaseInfo::lockOffset, MessageBaseInfo::lockLength); }

bool lockMessageBase(MessageBase& base, const LockClock& clock) { return lockBaseInfoFile(base.info, clock); }

void unlockMessageBase(MessageBase& base) { unlockBaseInfoFile(base.info); }

void lockMessageBaseOrFail(MessageBase& base) {
  if (!lockMessageBase(base)) fatalError(ErrorCode::lockFailed, infoFileName);
}

namespace {
// The five files of a base, in the order they are created.
const char* const baseFileNames[] = {indexFileName, headerFileName, toIndexFileName, textFileName, infoFileName};
}  // namespace

bool messageBaseExists() {
  for (const char* name : baseFileNames) {
    if (fileIdentity(messageBaseFile(name))) return true;
  }
  return false;
}

// Creates only the files that are missing: one that exists (EEXIST) is skipped untouched.
// MSGINFO.BBS gets one all-zero record and the others are left empty. The check on the info name
// compares pointers, which matches because the array holds that same constant.
void createEmptyMessageBase() {
  for (const char* name : baseFileNames) {
    File file = File::open(messageBaseFile(name), File::Mode::CreateExclusive);
    if (!file.isOpen()) {
      if (file.errorNumber() == EEXIST) continue;
      fatalError(ErrorCode::writeFailed, name);
    }
    std::vector<std::uint8_t> zeros(name == infoFileName ? MessageBaseInfo::size : 0);
    if (!file.writeAll(zeros) || !file.sync() || !file.close()) fatalError(ErrorCode::writeFailed, name);
  }
  if (!syncDirectory(fieldText(config().messageBasePath))) fatalError(ErrorCode::writeFailed, infoFileName);
}

// A base with less than one whole header record counts as having none.
bool messageBaseHasHeaders() {
  auto size = fileSize(messageBaseFile(headerFileName));
  return size && *size >= MessageHeader::size;
}

// Files that cannot be measured add 0. Free space must exceed the total by more than 2048 bytes.
bool enoughSpaceForCopy(const MessageBase& base, std::uint64_t extraBytes) {
  std::uint64_t total = extraBytes;
  for (const File* file : {&base.headers, &base.text, &base.index, &base.toIndex, &base.info}) {
    total += file->size().value_or(0);
  }
  return freeSpace(fieldText(config().messageBasePath)) > total + 2048;
}

void refuseUsedUpMessageNumbers() {
  fatalError("Message numbers are used up: run PACK", "MSGINFO.BBS", static_cast<int>(ErrorCode::unknown));
}

void removeNewMailLists() {
  removeFile(messageBaseFile(echomailListFileName));
  removeFile(messageBaseFile(netmailListFileName));
}

AppendedMessage appendMessage(MessageBase& base, std::string text, const MessageHeader& fields,
                              const char* newMailList) {
  // Newlines are dropped and the text is encoded into blocks before the lock is taken.
  std::erase(text, '\n');
  std::vector<TextBlock> blocks = splitIntoTextBlocks(text);
  std::vector<std::uint8_t> textData;
  textData.reserve(blocks.size() * TextBlock::size);
  for (const auto& block : blocks) {
    auto bytes = block.encode();
    textData.insert(textData.end(), bytes.begin(), bytes.end());
  }

  lockMessageBaseOrFail(base);
  // Read again under the lock: another writer may have appended since the base was opened.
  MessageBaseInfo info = readBaseInfo(base.info);
  repairTornAppend(base, info);
  // The lock is released before the fatal error, and nothing has been written yet.
  if (info.highMsg >= lastUsableMsgNumber) {
    unlockMessageBase(base);
    refuseUsedUpMessageNumbers();
  }
  info.highMsg = static_cast<std::uint16_t>(info.highMsg + 1);
  // Only boards 1 to 200 have counters.
  if (fields.board >= 1 && fields.board <= maxBoards) {
    ++info.activeMsgs[fields.board - 1];
    ++info.totalActive;
  }

  // The text starts at the first whole block behind what the file holds, so a torn block
  // of a writer that died is skipped rather than overwritten.
  std::uint64_t startBlock = (sizeOf(base.text, textFileName) + TextBlock::size - 1) / TextBlock::size;
  // A block number must fit the 16 bits of the header, or the header would point at
  // another message's text.
  // Nothing is written then: the message stays where it came from until PACK makes room.
  if (startBlock + blocks.size() > 0x10000) {
    unlockMessageBase(base);
    fatalError(textFullText, "", static_cast<int>(ErrorCode::diskSpace));
  }

  AppendedMessage appended;
  MessageHeader& header = appended.header;
  header = fields;
  header.msgNum = info.highMsg;
  header.startBlock = static_cast<std::uint16_t>(startBlock);
  header.numBlocks = static_cast<std::uint16_t>(blocks.size());
  MessageIndexEntry index{static_cast<std::int16_t>(info.highMsg), fields.board};
  ToIndexEntry to;
  to.whoTo.setText(fields.whoTo.text());

  // The header's record number is the count of whole header records. After repairTornAppend the
  // index files hold exactly that many entries, so all three writes land at the same record.
  std::uint64_t headerRecord = sizeOf(base.headers, headerFileName) / MessageHeader::size;
  appended.recordNumber = static_cast<std::uint32_t>(headerRecord);
  // Text goes first and MSGINFO.BBS last. A crash between them leaves a header numbered above
  // highMsg or a short index file, which repairTornAppend completes on the next append.
  if (!textData.empty()) writeAt(base.text, startBlock * TextBlock::size, textData, textFileName);
  writeAt(base.headers, headerRecord * MessageHeader::size, header.encode(), headerFileName);
  writeAt(base.index, headerRecord * MessageIndexEntry::size, index.encode(), indexFileName);
  writeAt(base.toIndex, headerRecord * ToIndexEntry::size, to.encode(), toIndexFileName);
  writeAt(base.info, 0, info.encode(), infoFileName);
  if (newMailList) addToNewMailList(newMailList, appended.recordNumber);
  unlockMessageBase(base);
  // The cached counters follow the file only after the lock is released.
  base.baseInfo = info;
  return appended;
}

// Text is synced first, headers second; the first failure is fatal and the remaining files are not
// synced.
void syncMessageBase(MessageBase& base) {
  const std::pair<File*, const char*> files[] = {{&base.text, textFileName},
                                                 {&base.headers, headerFileName},
                                                 {&base.index, indexFileName},
                                                 {&base.toIndex, toIndexFileName},
                                                 {&base.info, infoFileName}};
  for (const auto& [file, name] : files) {
    if (!file->sync()) fatalError(ErrorCode::writeFailed, name);
  }
}

int messageAgeDays(const MessageHeader& header) {
  // A post date in the future counts as age 0.
  int days = daysBetween(currentDate(), dateFromHudson(header.postDate.text(), header.postTime.text()));
  return days < 0 ? 0 : days;
}

}  // namespace orv

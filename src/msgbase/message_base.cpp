#include "msgbase/message_base.h"

#include <algorithm>
#include <cerrno>

#include "foundation/bytes.h"
#include "foundation/configured_directories.h"
#include "foundation/dates.h"
#include "foundation/errors.h"
#include "foundation/spool_files.h"
#include "foundation/startup.h"
#include "msgbase/message_text.h"
#include "platform/clock.h"

namespace orv {
namespace {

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

// Writes one record behind the last whole record of the file: a torn tail left by a writer
// that died is overwritten, so every record stays at its place.
void writeAtRecordEnd(File& file, std::span<const std::uint8_t> record, const char* name) {
  std::uint64_t records = sizeOf(file, name) / record.size();
  writeAt(file, records * record.size(), record, name);
}

// Adds a header record number to ECHOMAIL.BBS or NETMAIL.BBS. A list that cannot be written is
// passed over: the mail processor then finds the message by its attributes.
void addToNewMailList(const char* name, std::uint32_t recordNumber) {
  // Other users may write the base directory: a link planted under the list's name is left
  // alone (with a log line), never appended to.
  File list = openSpoolFileOrLog(messageBaseFile(name), File::Mode::Append);
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(recordNumber & 0xFF),
                           static_cast<std::uint8_t>((recordNumber >> 8) & 0xFF)};
  if (list.isOpen()) list.writeAll(bytes, sizeof bytes);
}

// MSGINFO.BBS as it is now; a short file reads as zeros where it ends.
MessageBaseInfo readBaseInfo(File& info) {
  MessageBaseInfo::Bytes bytes{};
  if (!info.seek(0) || info.read(bytes.data(), bytes.size()) < 0) fatalError(ErrorCode::readFailed, infoFileName);
  return MessageBaseInfo::decode(bytes);
}

}  // namespace

std::string messageBaseFile(const std::string& fileName) {
  return resolvePath(joinPath(fieldText(config().messageBasePath), fileName));
}

MessageBase openMessageBase() {
  requireDirectory(ConfiguredDirectory::messageBase);
  MessageBase base;
  base.index = openBaseFile(indexFileName);
  base.headers = openBaseFile(headerFileName);
  base.toIndex = openBaseFile(toIndexFileName);
  base.text = openBaseFile(textFileName);
  base.info = openBaseFile(infoFileName);
  base.baseInfo = readBaseInfo(base.info);
  base.info.seek(0);
  return base;
}

double steadySeconds() { return monotonicSeconds(); }

LockOutcome lockLiveInfoFile(File& info, const LockClock& clock) {
  double started = clock();
  bool reopened = false;
  for (;;) {
    if (info.tryLockByte(MessageBaseInfo::lockOffset)) {
      auto locked = info.identity();
      auto live = fileIdentity(messageBaseFile(infoFileName));
      if (!locked || !live || locked->sameInode(*live)) return reopened ? LockOutcome::lockedAfterSwap : LockOutcome::locked;
      info.unlockByte(MessageBaseInfo::lockOffset);
      File current = File::open(messageBaseFile(infoFileName), File::Mode::ReadWrite);
      if (!current.isOpen()) return LockOutcome::failed;
      info = std::move(current);
      reopened = true;
      continue;
    }
    switch (info.errorNumber()) {
      case EAGAIN:
#if EACCES != EAGAIN
      case EACCES:
#endif
        if (clock() - started >= lockRetrySeconds) return LockOutcome::failed;
        sleepMilliseconds(10);
        break;
      case EINVAL:
      case ENOSYS:
#if EOPNOTSUPP != ENOTSUP
      case EOPNOTSUPP:
#endif
      case ENOTSUP:
        // No locking on this file system: the base is used without it.
        return reopened ? LockOutcome::lockedAfterSwap : LockOutcome::locked;
      default:
        return LockOutcome::failed;
    }
  }
}

bool lockMessageBase(MessageBase& base, const LockClock& clock) {
  return lockLiveInfoFile(base.info, clock) != LockOutcome::failed;
}

void unlockMessageBase(MessageBase& base) { base.info.unlockByte(MessageBaseInfo::lockOffset); }

void lockMessageBaseOrFail(MessageBase& base) {
  if (!lockMessageBase(base)) fatalError(ErrorCode::lockFailed, infoFileName);
}

bool messageBaseHasHeaders() {
  auto size = fileSize(messageBaseFile(headerFileName));
  return size && *size >= MessageHeader::size;
}

bool enoughSpaceForCopy(const MessageBase& base, std::uint64_t extraBytes) {
  std::uint64_t total = extraBytes;
  for (const File* file : {&base.headers, &base.text, &base.index, &base.toIndex, &base.info}) {
    total += file->size().value_or(0);
  }
  return freeSpace(fieldText(config().messageBasePath)) > total + 2048;
}

void removeNewMailLists() {
  removeFile(messageBaseFile(echomailListFileName));
  removeFile(messageBaseFile(netmailListFileName));
}

AppendedMessage appendMessage(MessageBase& base, std::string text, const MessageHeader& fields,
                              const char* newMailList) {
  std::erase(text, '\n');
  std::vector<TextBlock> blocks = splitIntoTextBlocks(text);
  std::vector<std::uint8_t> textData;
  textData.reserve(blocks.size() * TextBlock::size);
  for (const auto& block : blocks) {
    auto bytes = block.encode();
    textData.insert(textData.end(), bytes.begin(), bytes.end());
  }

  LockOutcome outcome = lockLiveInfoFile(base.info);
  if (outcome == LockOutcome::failed) fatalError(ErrorCode::lockFailed, infoFileName);
  if (outcome == LockOutcome::lockedAfterSwap) {
    // A command replaced the base since it was opened: start again on the live files.
    base = openMessageBase();
    return appendMessage(base, std::move(text), fields, newMailList);
  }
  MessageBaseInfo info = readBaseInfo(base.info);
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

  std::uint64_t headerRecord = sizeOf(base.headers, headerFileName) / MessageHeader::size;
  appended.recordNumber = static_cast<std::uint32_t>(headerRecord);
  if (!textData.empty()) writeAt(base.text, startBlock * TextBlock::size, textData, textFileName);
  writeAt(base.headers, headerRecord * MessageHeader::size, header.encode(), headerFileName);
  writeAtRecordEnd(base.index, index.encode(), indexFileName);
  writeAtRecordEnd(base.toIndex, to.encode(), toIndexFileName);
  writeAt(base.info, 0, info.encode(), infoFileName);
  if (newMailList) addToNewMailList(newMailList, appended.recordNumber);
  unlockMessageBase(base);
  base.baseInfo = info;
  return appended;
}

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
  int days = daysBetween(currentDate(), dateFromHudson(header.postDate.text(), header.postTime.text()));
  return days < 0 ? 0 : days;
}

}  // namespace orv

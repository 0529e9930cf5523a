/*
 * Checks the message base without writing to it. It opens the info, header, text and two index
 * files, then holds the info file's lock bytes shared. A single pass over the header records feeds
 * each one both to HeaderChecks (numbers, boards, string lengths, text blocks) and to
 * IndexComparison (the index records read in step). After the pass come the record counts, the
 * stored counters, the reply links and the new-mail lists. The lock is then released before the
 * user and last-read pointers are checked against the message numbers seen. RecordFindings lists
 * up to ten faults per file and sums up the rest when it is destroyed.
 */
#include "tools/check_base.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "foundation/bytes.h"
#include "foundation/errors.h"
#include "foundation/format.h"
#include "foundation/startup.h"
#include "msgbase/base_swap.h"
#include "msgbase/index_files.h"
#include "msgbase/message_base.h"
#include "msgbase/record_stream.h"
#include "platform/clock.h"
#include "platform/inspection.h"

namespace orv {
namespace {

// Records of one file that disagree are reported one by one up to this many, then counted.
constexpr unsigned listedPerFile = 10;
// One slot for each 16-bit message number (0 to 65535) in the by-number tables; it is also the
// most text blocks a header can reach.
constexpr std::size_t messageNumbers = 0x10000;

// Every finding made here is filed under the message base part of the report.
void addBaseFinding(CheckReport& report, std::string where, std::string what, std::string repair) {
  report.add(CheckPart::messageBase, std::move(where), std::move(what), std::move(repair));
}

// Findings about many records of one file: the first few are listed, the rest summed up.
class RecordFindings {
 public:
  RecordFindings(CheckReport& report, std::string path, std::string repair)
      : report_(report), path_(std::move(path)), repair_(std::move(repair)) {}
  // Record numbers count from 1. After 13 calls, records 1 to 10 are listed and the destructor
  // adds "3 more records like those above".
  void add(unsigned long recordNumber, const std::string& what) {
    if (++count_ <= listedPerFile) addBaseFinding(report_, recordOf(path_, recordNumber), what, repair_);
  }
  // The summary is written only on destruction, so each instance must go out of scope once its
  // last add is made.
  ~RecordFindings() {
    if (count_ > listedPerFile)
      addBaseFinding(report_, path_, strprintf("%lu more records like those above", count_ - listedPerFile), repair_);
  }

 private:
  CheckReport& report_;
  std::string path_, repair_;
  unsigned long count_ = 0;
};

// A base file opened for reading, with its size; nothing when it is missing.
struct BaseFile {
  std::string path;
  File file;
  std::uint64_t size = 0;
};

// The records of a base file read under the shared lock: mapped when the system can (no copy of
// tens of megabytes), read whole otherwise. Writers change the base only under the lock, so the
// file cannot shrink under the mapping.
class RecordCursor {
 public:
  // When mapping fails, the file is read whole by its path instead. When that read fails too, the
  // copy is empty and the cursor yields no records.
  explicit RecordCursor(const BaseFile& file) : mapping_(ReadOnlyMapping::map(file.file)) {
    if (mapping_) {
      bytes_ = mapping_->bytes();
    } else {
      copy_ = readWholeFile(file.path).value_or(std::vector<std::uint8_t>());
      bytes_ = copy_;
    }
  }
  // The next record, or an empty span at the end (a short tail counts as the end).
  std::span<const std::uint8_t> next(std::size_t size) {
    // at_ never passes the size, so the subtraction cannot wrap. With 10 bytes left and a record
    // size of 16 this returns empty; checkTail reports that tail.
    if (bytes_.size() - at_ < size) return {};
    std::span<const std::uint8_t> record = bytes_.subspan(at_, size);
    at_ += size;
    return record;
  }

 private:
  std::optional<ReadOnlyMapping> mapping_;
  std::vector<std::uint8_t> copy_;
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A file that exists but will not open is reported even when it is optional. A missing file is
// reported only when required: the header and text files must come from a backup, and the others
// can be rebuilt by INDEX.
std::optional<BaseFile> openBaseFileForReading(CheckReport& report, const char* name, bool required) {
  BaseFile base{messageBaseFile(name), {}, 0};
  base.file = File::open(base.path, File::Mode::Read);
  if (!base.file.isOpen()) {
    if (fileIdentity(base.path))
      addBaseFinding(report, base.path, "cannot be read", "chown or chmod " + base.path);
    else if (required)
      addBaseFinding(report, base.path, "missing", name == std::string(headerFileName) || name == std::string(textFileName)
                                                       ? "restore it from a backup"
                                                       : repairWithIndex);
    return std::nullopt;
  }
  // When the size cannot be had it counts as 0, so no records are read.
  base.size = base.file.size().value_or(0);
  return base;
}

void checkTail(CheckReport& report, const BaseFile& file, std::size_t recordSize, const char* repair) {
  // For example, with a record size of 16 and a file of 100 bytes, 4 trailing bytes are reported.
  if (file.size % recordSize != 0)
    addBaseFinding(report, file.path,
                   strprintf("%llu bytes after the last whole record (a torn write)",
                             static_cast<unsigned long long>(file.size % recordSize)),
                   repair);
}

// Waits for the writers that hold the base's lock bytes, then holds them shared while the base
// is read. Fatal 242 when a writer keeps them.
void shareBaseLock(File& info) {
  // The lock is what keeps a writer from shrinking a file while RecordCursor has it mapped.
  if (!shareBaseInfoFile(info)) fatalError(ErrorCode::lockFailed, infoFileName);
}

// The traces of an interrupted run. True when its commit was writing into the live files: they
// are then part old, part new until the next command completes it, and say nothing yet.
bool checkInterruptedRun(CheckReport& report) {
  // A swap marker takes precedence: leftover work files are reported only when there is no marker.
  InterruptedRunTraces traces = findInterruptedRunTraces();
  if (traces.marker)
    addBaseFinding(report, messageBaseFile(swapMarkerFileName),
                   traces.markerCommand.empty()
                       ? std::string("a damaged swap marker of an interrupted run")
                       : "an interrupted " + traces.markerCommand + " did not finish its commit" +
                             (traces.liveFilesPartlyWritten ? " (the base is checked once it is)" : ""),
                   std::string(repairWithIndex) + " (completes or drops it)");
  else
    for (const std::string& work : traces.workFiles)
      addBaseFinding(report, messageBaseFile(work), "a work file of an interrupted run",
                     std::string(repairWithIndex) + " (removes it)");
  if (traces.overwriteSpill)
    addBaseFinding(report, messageBaseFile(overwriteSpillFileName),
                   "text set aside by an interrupted overwrite-mode PACK, maybe the only copy",
                   "keep it until the base is compared with a backup");
  // When this is true, checkMessageBase reads nothing more, since the live files are part old and
  // part new.
  return traces.liveFilesPartlyWritten;
}

// What the header pass keeps of each header for the checks that need the whole base.
struct HeaderFacts {
  // The record counts from 0; it gets the +1 only when a finding is made.
  std::uint32_t record;
  std::uint16_t prevReply, nextReply;
  std::uint8_t board;
};

class HeaderChecks {
 public:
  HeaderChecks(CheckReport& report, const std::string& headerPath, std::uint64_t textBlocks)
      : report_(report),
        headerPath_(headerPath),
        textBlocks_(textBlocks),
        headerFindings_(report, headerPath, repairWithPack),
        stringFindings_(report, headerPath, "the BBS's message editor (edit or delete the message)"),
        firstRecordOf_(messageNumbers, 0),
        boardOf_(messageNumbers, 0),
        blockOwner_(static_cast<std::size_t>(textBlocks), 0) {}

  // Every header, deleted ones included, goes to the counters and claims the first slot for its
  // number. So a live header that follows a deleted one with the same number is reported as a
  // duplicate, and numberExists also sees deleted headers.
  void add(std::uint32_t record, const MessageHeader& header) {
    counters_.add(header);
    std::uint32_t recordNumber = record + 1;
    bool numberSeen = firstRecordOf_[header.msgNum] != 0;
    if (!numberSeen) {
      firstRecordOf_[header.msgNum] = recordNumber;
      boardOf_[header.msgNum] = header.board;
    }
    // Deleted headers claim no text blocks and leave no reply links to follow.
    if (header.isDeleted()) return;
    if (header.msgNum == 0 || header.msgNum > lastUsableMsgNumber)
      headerFindings_.add(recordNumber, strprintf("message number %u is not 1 to %u", unsigned{header.msgNum},
                                                  unsigned{lastUsableMsgNumber}));
    else if (numberSeen)
      headerFindings_.add(recordNumber, strprintf("message number %u is also the number of record %u",
                                                  unsigned{header.msgNum}, firstRecordOf_[header.msgNum]));
    if (header.board == 0 || header.board > maxBoards)
      headerFindings_.add(recordNumber, strprintf("message %u is in board %u, not 1 to 200", unsigned{header.msgNum},
                                                  unsigned{header.board}));
    checkStrings(recordNumber, header);
    checkText(recordNumber, header);
    // Only headers that carry a link are kept, for checkReplyLinks after the pass.
    if (header.prevReply != 0 || header.nextReply != 0)
      linked_.push_back({record, header.prevReply, header.nextReply, header.board});
  }

  // Reply links can only be followed once every header is known.
  void checkReplyLinks() {
    RecordFindings links(report_, headerPath_, repairWithLink);
    for (const HeaderFacts& facts : linked_) {
      for (std::uint16_t target : {facts.prevReply, facts.nextReply}) {
        // A target that no header carries is skipped. boardOf_ holds the board of the first header
        // with that number. For example, record 5 (from 0) in board 3 linking to message 12, whose
        // first header is in board 7, is reported as record 6.
        if (target == 0 || firstRecordOf_[target] == 0 || boardOf_[target] == facts.board) continue;
        links.add(facts.record + 1, strprintf("a reply link to message %u of board %u, not of its board %u",
                                              unsigned{target}, unsigned{boardOf_[target]}, unsigned{facts.board}));
      }
    }
  }

  const MessageBaseInfo& counters() const { return counters_.info(); }
  // True when some header carries the number.
  bool numberExists(std::uint16_t number) const { return firstRecordOf_[number] != 0; }

 private:
  template <std::size_t N>
  void checkString(std::uint32_t recordNumber, const char* field, const CountedString<N>& value) {
    // The stored length byte claims more characters than the field's N bytes can hold.
    if (value.length > N)
      stringFindings_.add(recordNumber, strprintf("%s is %u characters long, its field holds %zu", field,
                                                  unsigned{value.length}, N));
  }

  void checkStrings(std::uint32_t recordNumber, const MessageHeader& header) {
    checkString(recordNumber, "the time", header.postTime);
    checkString(recordNumber, "the date", header.postDate);
    checkString(recordNumber, "the addressee", header.whoTo);
    checkString(recordNumber, "the sender", header.whoFrom);
    checkString(recordNumber, "the subject", header.subject);
  }

  void checkText(std::uint32_t recordNumber, const MessageHeader& header) {
    if (header.numBlocks == 0) return;
    // Summed in 64 bits so the sum cannot wrap. For example, startBlock 100 with 5 blocks covers
    // 100 to 104, so end is 105; a text file of only 104 blocks is reported as overrun.
    std::uint64_t end = std::uint64_t{header.startBlock} + header.numBlocks;
    if (end > textBlocks_) {
      headerFindings_.add(recordNumber, strprintf("the text of message %u, blocks %u to %llu, runs past the %llu blocks of MSGTXT.BBS",
                                                  unsigned{header.msgNum}, unsigned{header.startBlock},
                                                  static_cast<unsigned long long>(end - 1),
                                                  static_cast<unsigned long long>(textBlocks_)));
      return;
    }
    // Blocks are claimed in order. At the first block already owned, one finding is made and the
    // rest of the message is not claimed, but the blocks it claimed before that stay claimed.
    for (std::uint64_t block = header.startBlock; block < end; ++block) {
      std::uint32_t& owner = blockOwner_[static_cast<std::size_t>(block)];
      if (owner != 0) {
        headerFindings_.add(recordNumber, strprintf("message %u shares text block %llu with record %u",
                                                    unsigned{header.msgNum}, static_cast<unsigned long long>(block), owner));
        return;
      }
      // Owners are record numbers from 1, so 0 marks a free block.
      owner = recordNumber;
    }
  }

  CheckReport& report_;
  std::string headerPath_;
  std::uint64_t textBlocks_;
  RecordFindings headerFindings_;
  RecordFindings stringFindings_;
  BaseCounters counters_;
  std::vector<std::uint32_t> firstRecordOf_;  // by message number: the first header's record, from 1
  std::vector<std::uint8_t> boardOf_;         // by message number: that header's board
  std::vector<std::uint32_t> blockOwner_;     // by text block: the live header's record, from 1
  // Headers with a reply link, kept until every number and board is known.
  std::vector<HeaderFacts> linked_;
};

// MSGIDX.BBS and MSGTOIDX.BBS record by record against what INDEX makes of each header.
class IndexComparison {
 public:
  // Cursors and finding lists exist only for the index files that opened. The references mean both
  // optionals must outlive this object.
  IndexComparison(CheckReport& report, std::optional<BaseFile>& index, std::optional<BaseFile>& toIndex)
      : index_(index), toIndex_(toIndex) {
    if (index_) {
      indexInput_.emplace(*index_);
      indexFindings_.emplace(report, index_->path, repairWithIndex);
    }
    if (toIndex_) {
      toIndexInput_.emplace(*toIndex_);
      toIndexFindings_.emplace(report, toIndex_->path, repairWithIndex);
    }
  }

  void add(std::uint32_t record, const MessageHeader& header) {
    // Each call takes the next record of each index in step with the headers. When an index runs
    // short, comparing stops, and checkRecordCount reports the difference.
    std::span<const std::uint8_t> indexBytes = indexInput_ ? indexInput_->next(MessageIndexEntry::size) : std::span<const std::uint8_t>();
    if (!indexBytes.empty()) {
      MessageIndexEntry entry = MessageIndexEntry::decode(indexBytes);
      MessageIndexEntry wanted = indexEntryFor(header);
      if (!(entry == wanted))
        indexFindings_->add(record + 1, strprintf("says message %d of board %u, the header %d of board %u", entry.msgNum,
                                                  unsigned{entry.board}, wanted.msgNum, unsigned{wanted.board}));
    }
    // Compared as readers see it: the length and the text, not the bytes behind it.
    std::span<const std::uint8_t> to = toIndexInput_ ? toIndexInput_->next(ToIndexEntry::size) : std::span<const std::uint8_t>();
    if (!to.empty()) {
      std::string_view wanted = toIndexTextFor(header);
      // The first byte is the length and only that many text bytes are compared. A stored length
      // of 5 followed by "Sysop" matches whatever bytes lie behind it.
      if (to[0] != wanted.size() || std::memcmp(&to[1], wanted.data(), wanted.size()) != 0)
        toIndexFindings_->add(record + 1, "says \"" + ToIndexEntry::decode(to).whoTo.text() + "\", the header \"" +
                                              std::string(wanted) + "\"");
    }
  }

 private:
  std::optional<BaseFile>& index_;
  std::optional<BaseFile>& toIndex_;
  std::optional<RecordCursor> indexInput_, toIndexInput_;
  std::optional<RecordFindings> indexFindings_, toIndexFindings_;
};

void checkRecordCount(CheckReport& report, const std::optional<BaseFile>& file, std::size_t recordSize,
                      std::uint64_t headers) {
  if (!file) return;
  // Partial tails are dropped: 1000 bytes of 20-byte records count as 50.
  std::uint64_t records = file->size / recordSize;
  if (records != headers)
    addBaseFinding(report, file->path,
                   strprintf("holds %llu records for %llu headers (an append cut off)",
                             static_cast<unsigned long long>(records), static_cast<unsigned long long>(headers)),
                   repairWithIndex);
}

void checkCounters(CheckReport& report, BaseFile& info, const MessageBaseInfo& wanted) {
  // Too short to hold the counters, so no field is compared.
  if (info.size < MessageBaseInfo::size) {
    addBaseFinding(report, info.path,
                   strprintf("%llu bytes, not %zu", static_cast<unsigned long long>(info.size), MessageBaseInfo::size),
                   repairWithIndex);
    return;
  }
  MessageBaseInfo::Bytes bytes{};
  File& file = info.file;
  // A failed read here is fatal rather than a finding.
  if (!file.seek(0) || !file.readExact(bytes)) fatalError(ErrorCode::readFailed, infoFileName);
  MessageBaseInfo stored = MessageBaseInfo::decode(bytes);
  auto compare = [&](const char* field, unsigned have, unsigned want) {
    if (have != want)
      addBaseFinding(report, info.path, strprintf("%s is %u, the headers give %u", field, have, want), repairWithIndex);
  };
  compare("lowMsg", stored.lowMsg, wanted.lowMsg);
  compare("highMsg", stored.highMsg, wanted.highMsg);
  compare("totalActive", stored.totalActive, wanted.totalActive);
  // Boards are numbered from 1, and the stored array from 0.
  for (std::size_t board = 1; board <= maxBoards; ++board)
    compare(strprintf("the count of board %zu", board).c_str(), stored.activeMsgs[board - 1], wanted.activeMsgs[board - 1]);
}

// One of the board software's pointer files: whole records, and each pointer naming only a
// message some header carries. `eachPointer(record, visit)` calls visit(board, number) for the
// record's pointers (board 0 for a pointer of no board).
template <class Record, class EachPointer>
void checkPointerFile(CheckReport& report, const char* name, const HeaderChecks& headers, EachPointer eachPointer) {
  // Both pointer files are optional; a missing one is passed over silently.
  auto file = openBaseFileForReading(report, name, false);
  if (!file) return;
  checkTail(report, *file, Record::size, "the BBS's user editor");
  RecordFindings findings(report, file->path, repairWithPack);
  BufferedInput input(file->file, name);
  Record record;
  for (unsigned long number = 1; input.readRecord(record); ++number)
    eachPointer(record, [&](std::size_t board, std::uint16_t pointer) {
      // Pointer 0 means no message and is never reported.
      if (pointer == 0 || headers.numberExists(pointer)) return;
      findings.add(number, (board == 0 ? std::string() : strprintf("board %zu ", board)) +
                               strprintf("points at message %u, which no header carries", unsigned{pointer}));
    });
}

// USERS.BBS and LASTREAD.BBS: whole records, and no pointer naming a message no header carries.
void checkPointers(CheckReport& report, const HeaderChecks& headers) {
  checkPointerFile<UserRecord>(report, usersFileName, headers,
                               [](const UserRecord& user, const auto& visit) { visit(0, user.highMsgRead); });
  checkPointerFile<LastReadRecord>(report, lastReadFileName, headers, [](const LastReadRecord& record, const auto& visit) {
    for (std::size_t board = 1; board <= maxBoards; ++board) visit(board, record.lastRead[board - 1]);
  });
}

// ECHOMAIL.BBS and NETMAIL.BBS name header records for the mail processor.
void checkNewMailLists(CheckReport& report, std::uint64_t headers) {
  for (const char* name : {echomailListFileName, netmailListFileName}) {
    auto list = openBaseFileForReading(report, name, false);
    if (!list) continue;
    checkTail(report, *list, 2, "remove it (the mail processor finds new mail by its attributes)");
    RecordFindings findings(report, list->path, "remove it (the mail processor finds new mail by its attributes)");
    // The whole list is read into memory at once.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(list->size));
    if (!list->file.readExact(bytes)) fatalError(ErrorCode::readFailed, name);
    // Each entry is a little-endian 16-bit header record number: bytes 0x2C 0x01 give 300. An odd
    // last byte is left to checkTail.
    for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
      unsigned record = bytes[at] | (bytes[at + 1] << 8);
      // Records count from 0, so a value equal to the header count is already past the end.
      if (record >= headers)
        findings.add(at / 2 + 1, strprintf("names header record %u (counted from 0); there are %llu headers", record,
                                           static_cast<unsigned long long>(headers)));
    }
  }
}

}  // namespace

void checkMessageBase(CheckReport& report) {
  std::string directory = fieldText(config().messageBasePath);
  // A missing or empty directory is left to the configuration check.
  if (directory.empty() || !isDirectory(directory)) return;  // a configuration finding already
  // Live files that are partly written say nothing yet, so the check stops here.
  if (checkInterruptedRun(report)) return;
  bool anyBaseFile = false;
  // The directory counts as holding a base when any one of the five files exists.
  for (const char* name : {headerFileName, textFileName, indexFileName, toIndexFileName, infoFileName})
    anyBaseFile = anyBaseFile || fileIdentity(messageBaseFile(name)).has_value();
  if (!anyBaseFile) {
    addBaseFinding(report, resolvePath(directory), "holds no message base", std::string(repairWithIndex) + " (creates an empty one)");
    return;
  }

  auto info = openBaseFileForReading(report, infoFileName, true);
  // The lock is taken before the other files are opened, so they are read as one consistent state.
  // Without an info file no lock is held at all.
  if (info) shareBaseLock(info->file);
  auto headerFile = openBaseFileForReading(report, headerFileName, true);
  auto text = openBaseFileForReading(report, textFileName, true);
  auto index = openBaseFileForReading(report, indexFileName, true);
  auto toIndex = openBaseFileForReading(report, toIndexFileName, true);
  // Without the header file there is nothing to check the other files against.
  if (!headerFile) return;

  std::uint64_t textBlocks = text ? text->size / TextBlock::size : 0;
  checkTail(report, *headerFile, MessageHeader::size, repairWithPack);
  if (text) {
    checkTail(report, *text, TextBlock::size, repairWithPack);
    // A header reaches at most 65,536 blocks, so any beyond that can never be used.
    if (textBlocks > messageNumbers)
      addBaseFinding(report, text->path, strprintf("%llu blocks, more than a header can reach (65,536)",
                                                   static_cast<unsigned long long>(textBlocks)), repairWithPack);
  }
  if (index) checkTail(report, *index, MessageIndexEntry::size, repairWithIndex);
  if (toIndex) checkTail(report, *toIndex, ToIndexEntry::size, repairWithIndex);

  // When the text file is missing, textBlocks is 0, and every live header with text is reported as
  // overrunning it.
  HeaderChecks headers(report, headerFile->path, textBlocks);
  std::uint32_t count = 0;
  {
    // The enclosing block makes the index findings write their summaries, and the mapped index
    // files get unmapped, before the record-count findings follow.
    IndexComparison indexes(report, index, toIndex);
    RecordCursor input(*headerFile);
    for (std::span<const std::uint8_t> bytes; !(bytes = input.next(MessageHeader::size)).empty(); ++count) {
      MessageHeader header = MessageHeader::decode(bytes);
      headers.add(count, header);
      indexes.add(count, header);
    }
  }
  // count is the number of whole header records read in the pass.
  checkRecordCount(report, index, MessageIndexEntry::size, count);
  checkRecordCount(report, toIndex, ToIndexEntry::size, count);
  if (info) checkCounters(report, *info, headers.counters());
  headers.checkReplyLinks();
  checkNewMailLists(report, count);
  info.reset();  // the shared lock goes with the file
  // USERS.BBS and LASTREAD.BBS are read after the lock is gone; only the message numbers gathered
  // under it are used.
  checkPointers(report, headers);
}

}  // namespace orv

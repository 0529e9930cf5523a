#include "tools/pack_compaction.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "foundation/errors.h"
#include "foundation/format.h"
#include "msgbase/record_stream.h"
#include "msgbase/records.h"
#include "platform/console.h"

namespace orv {
namespace {

using BlockBytes = std::array<std::uint8_t, TextBlock::size>;
constexpr std::uint32_t blockAddressLimit = 0x10000;  // block numbers are 16 bits

File openOrFail(const std::string& path, File::Mode mode) {
  File file = File::open(path, mode);
  if (!file.isOpen()) fatalError(ErrorCode::openFailed, fileNameOf(path));
  return file;
}

// Text blocks of the old text file by number. What lies beyond the end of the file as it
// was when the pack began reads as zeros, so a damaged header never carries stale or
// foreign bytes into the new base.
class TextBlockSource {
 public:
  TextBlockSource(File& file, std::uint64_t fileBytes) : file_(file), fileBytes_(fileBytes), window_(streamBufferSize) {}

  void read(std::uint64_t block, BlockBytes& out) {
    out.fill(0);
    std::uint64_t offset = block * TextBlock::size;
    if (offset >= fileBytes_) return;
    if (offset < windowStart_ || offset + TextBlock::size > windowStart_ + windowLength_) fillWindow(offset);
    std::size_t available = static_cast<std::size_t>(std::min<std::uint64_t>(TextBlock::size, windowStart_ + windowLength_ - offset));
    std::memcpy(out.data(), window_.data() + (offset - windowStart_), available);
  }

 private:
  void fillWindow(std::uint64_t offset) {
    std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(window_.size(), fileBytes_ - offset));
    long got = file_.seek(offset) ? file_.read(window_.data(), wanted) : -1;
    if (got < 0) fatalError(ErrorCode::readFailed, fileNameOf(file_.path()));
    windowStart_ = offset;
    windowLength_ = static_cast<std::size_t>(got);
  }

  File& file_;
  std::uint64_t fileBytes_;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowStart_ = 0;
  std::size_t windowLength_ = 0;
};

// Text kept aside in overwrite mode: first in memory, then, past a limit, in a file. It is
// read back once, in the order it was put in.
class TextStash {
 public:
  TextStash(std::string spillPath, std::size_t memoryLimit) : spillPath_(std::move(spillPath)), memoryLimit_(memoryLimit) {}
  // The spill file goes once its text is back in the base, or when the rewrite never began
  // (the disk filled while it was written): in between it may hold the only copy, and a run
  // cut off keeps it for the sysop.
  ~TextStash() {
    spillInput_.reset();
    spillOutput_.reset();
    bool made = spill_.isOpen();
    if (made) spill_.close();
    if (done_ || (made && !rewriting_)) removeFile(spillPath_);
  }

  void finish() { done_ = spill_.isOpen(); }

  void put(const BlockBytes& block) {
    if (!spill_.isOpen() && memory_.size() + block.size() > memoryLimit_) {
      spill_ = openOrFail(spillPath_, File::Mode::CreateExclusive);
      spillOutput_ = std::make_unique<BufferedOutput>(spill_, fileNameOf(spillPath_));
    }
    if (spillOutput_) spillOutput_->write(block);
    else memory_.insert(memory_.end(), block.begin(), block.end());
  }

  void startReading() {
    if (!spillOutput_) return;
    spillOutput_->flush();
    spillOutput_.reset();
    // On disk before the rewrite overtakes the text it holds.
    if (!spill_.sync()) fatalError(ErrorCode::writeFailed, fileNameOf(spillPath_));
    if (!spill_.seek(0)) fatalError(ErrorCode::readFailed, fileNameOf(spillPath_));
    spillInput_ = std::make_unique<BufferedInput>(spill_, fileNameOf(spillPath_));
    rewriting_ = true;
  }

  void take(BlockBytes& block) {
    if (memoryRead_ < memory_.size()) {
      std::memcpy(block.data(), memory_.data() + memoryRead_, block.size());
      memoryRead_ += block.size();
    } else if (!spillInput_ || !spillInput_->read(block)) {
      fatalError(ErrorCode::readFailed, fileNameOf(spillPath_));
    }
  }

 private:
  std::string spillPath_;
  std::size_t memoryLimit_;
  std::vector<std::uint8_t> memory_;
  std::size_t memoryRead_ = 0;
  File spill_;
  std::unique_ptr<BufferedOutput> spillOutput_;
  std::unique_ptr<BufferedInput> spillInput_;
  bool done_ = false;
  bool rewriting_ = false;
};

// In overwrite mode, text that starts before the next free block would be overtaken by the
// rewrite before it is read (text out of header order, as after SORT). It is kept aside first.
bool keptAside(const MessageHeader& header, std::uint32_t keptBlocks, std::uint32_t nextFree, bool overwrite) {
  return overwrite && keptBlocks > 0 && header.startBlock < nextFree;
}

// Overwrite mode: copies aside, before anything is written, the text of every live header
// that the rewrite would overtake.
void stashOvertakenText(const CompactionFiles& files, const TextPlan& plan, TextBlockSource& text, TextStash& stash) {
  File headerFile = openOrFail(files.headerSource, File::Mode::Read);
  BufferedInput headers(headerFile, fileNameOf(files.headerSource));
  std::uint32_t nextFree = 0;
  std::size_t live = 0;
  MessageHeader header;
  BlockBytes block;
  while (headers.readRecord(header) && live < plan.keptBlocks.size()) {
    if (header.isDeleted()) continue;
    std::uint32_t kept = plan.keptBlocks[live++];
    if (keptAside(header, kept, nextFree, true)) {
      for (std::uint32_t i = 0; i < kept; ++i) {
        text.read(std::uint64_t{header.startBlock} + i, block);
        stash.put(block);
      }
    }
    nextFree += kept;
  }
}

void syncOrFail(File& file) {
  if (!file.sync()) fatalError(ErrorCode::writeFailed, fileNameOf(file.path()));
}

}  // namespace

TextPlan planText(const std::string& headerPath, const std::string& textPath) {
  struct Range {
    std::uint16_t start, count;
    std::uint32_t live;  // position among the live headers
  };
  TextPlan plan;
  std::vector<Range> ranges;
  std::vector<std::uint16_t> headerBlocks, numbers;
  {
    File headerFile = openOrFail(headerPath, File::Mode::Read);
    BufferedInput headers(headerFile, fileNameOf(headerPath));
    MessageHeader header;
    while (headers.readRecord(header)) {
      if (header.isDeleted()) continue;
      if (header.numBlocks > 0) {
        ranges.push_back({header.startBlock, header.numBlocks, static_cast<std::uint32_t>(headerBlocks.size())});
      }
      headerBlocks.push_back(header.numBlocks);
      numbers.push_back(header.msgNum);
    }
  }
  plan.liveMessages = static_cast<std::uint32_t>(headerBlocks.size());
  std::uint64_t textBytes = fileSize(textPath).value_or(0);
  auto fileBlocks = static_cast<std::uint32_t>(std::min<std::uint64_t>((textBytes + TextBlock::size - 1) / TextBlock::size, 0x20000));

  std::vector<std::uint16_t> own(headerBlocks.size(), 0);
  std::stable_sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.start < b.start; });
  for (std::size_t i = 0; i < ranges.size(); ++i) {
    if (i > 0 && ranges[i - 1].start == ranges[i].start) continue;  // an earlier header has these blocks
    std::size_t next = i + 1;
    while (next < ranges.size() && ranges[next].start == ranges[i].start) ++next;
    std::uint32_t limit = next < ranges.size() ? std::min<std::uint32_t>(fileBlocks, ranges[next].start) : fileBlocks;
    if (ranges[i].start < limit) {
      own[ranges[i].live] = static_cast<std::uint16_t>(std::min<std::uint32_t>(ranges[i].count, limit - ranges[i].start));
    }
  }

  std::uint32_t nextFree = 0;
  plan.keptBlocks.reserve(own.size());
  for (std::size_t live = 0; live < own.size(); ++live) {
    std::uint32_t kept = std::min<std::uint32_t>(own[live], blockAddressLimit - std::min(nextFree, blockAddressLimit));
    plan.keptBlocks.push_back(static_cast<std::uint16_t>(kept));
    if (kept < headerBlocks[live]) {
      plan.cuts.push_back({numbers[live], static_cast<std::uint32_t>(live + 1), headerBlocks[live], kept, kept < own[live]});
    }
    nextFree += kept;
  }
  return plan;
}

PackTotals compactMessageBase(const CompactionFiles& files, const TextPlan& plan, RenumberingMap& map) {
  File headerSourceFile = openOrFail(files.headerSource, files.overwrite ? File::Mode::ReadWrite : File::Mode::Read);
  File textSourceFile = openOrFail(files.textSource, files.overwrite ? File::Mode::ReadWrite : File::Mode::Read);
  // In overwrite mode the targets are second handles on the same files, each with its own
  // position: writing always stays at or behind reading.
  // (A work file is new and empty, with its room reserved: it is not truncated again.)
  File headerTargetFile = openOrFail(files.headerTarget, File::Mode::ReadWrite);
  File textTargetFile = openOrFail(files.textTarget, File::Mode::ReadWrite);

  TextBlockSource text(textSourceFile, textSourceFile.size().value_or(0));
  TextStash stash(files.spillFile, files.stashMemoryLimit);
  if (files.overwrite) {
    stashOvertakenText(files, plan, text, stash);
    stash.startReading();
  }

  PackTotals totals;
  {
    BufferedInput headersIn(headerSourceFile, fileNameOf(files.headerSource));
    BufferedOutput headersOut(headerTargetFile, fileNameOf(files.headerTarget));
    BufferedOutput textOut(textTargetFile, fileNameOf(files.textTarget));
    std::uint32_t nextFree = 0;
    // 32 bits, so that a base of 65,535 live messages still ends with 65,535 as the highest.
    std::uint32_t nextNumber = 1;
    std::size_t liveRead = 0;
    MessageHeader header;
    BlockBytes block;
    const bool showProgress = consoleShowsProgress();
    while (headersIn.readRecord(header)) {
      ++totals.recordsRead;
      if (header.isDeleted()) {
        map.set(header.msgNum, 0);
        ++totals.deleted;
      } else {
        map.set(header.msgNum, static_cast<std::uint16_t>(nextNumber));
        ++totals.liveMessages;
        std::uint32_t kept = liveRead < plan.keptBlocks.size() ? plan.keptBlocks[liveRead] : 0;
        ++liveRead;
        bool aside = keptAside(header, kept, nextFree, files.overwrite);
        std::uint16_t sourceBlock = header.startBlock;
        // A message without text behind a full text file still gets a start block that exists.
        header.startBlock = static_cast<std::uint16_t>(std::min<std::uint32_t>(nextFree, 0xFFFF));
        header.numBlocks = static_cast<std::uint16_t>(kept);
        header.msgNum = static_cast<std::uint16_t>(nextNumber);
        header.prevReply = 0;
        header.nextReply = 0;
        headersOut.writeRecord(header);
        for (std::uint32_t i = 0; i < kept; ++i) {
          if (aside) stash.take(block);
          else text.read(std::uint64_t{sourceBlock} + i, block);
          textOut.write(block);
        }
        nextFree += kept;
        totals.blocksWritten += kept;
        ++nextNumber;
      }
      if (showProgress) consoleProgress(progressCounter(totals.recordsRead));
    }
    headersOut.flush();
    textOut.flush();
    totals.highestNumber = nextNumber - 1;
  }
  consoleOut("\n");

  if (files.overwrite) {
    if (!headerTargetFile.truncate(std::uint64_t{totals.liveMessages} * MessageHeader::size)) {
      fatalError(ErrorCode::writeFailed, fileNameOf(files.headerTarget));
    }
    if (!textTargetFile.truncate(std::uint64_t{totals.blocksWritten} * TextBlock::size)) {
      fatalError(ErrorCode::writeFailed, fileNameOf(files.textTarget));
    }
  }
  // Work files are synced by the swap, with the others, before its marker is written.
  if (files.overwrite) {
    syncOrFail(headerTargetFile);
    syncOrFail(textTargetFile);
  }
  stash.finish();
  if (!headerTargetFile.close()) fatalError(ErrorCode::writeFailed, fileNameOf(files.headerTarget));
  if (!textTargetFile.close()) fatalError(ErrorCode::writeFailed, fileNameOf(files.textTarget));
  return totals;
}

namespace {

// Copies source to the empty work file target record by record, letting `change` rewrite
// each whole record; a short tail is copied as it stands.
template <class Record, class Change>
void rewriteRecords(const std::string& source, const std::string& target, Change change) {
  File input = openOrFail(source, File::Mode::Read);
  File output = openOrFail(target, File::Mode::ReadWrite);
  std::vector<std::uint8_t> chunk(Record::size * 256);
  for (;;) {
    long got = input.read(chunk.data(), chunk.size());
    if (got < 0) fatalError(ErrorCode::readFailed, fileNameOf(source));
    if (got == 0) break;
    std::size_t whole = static_cast<std::size_t>(got) / Record::size * Record::size;
    for (std::size_t offset = 0; offset < whole; offset += Record::size) {
      Record record = Record::decode(std::span<const std::uint8_t>(chunk).subspan(offset, Record::size));
      change(record);
      auto bytes = record.encode();
      std::memcpy(chunk.data() + offset, bytes.data(), bytes.size());
    }
    if (!output.writeAll(chunk.data(), static_cast<std::size_t>(got))) fatalError(ErrorCode::writeFailed, fileNameOf(target));
  }
  if (!output.close()) fatalError(ErrorCode::writeFailed, fileNameOf(target));
}

}  // namespace

void remapUsers(const std::string& source, const std::string& target, const RenumberingMap& map) {
  rewriteRecords<UserRecord>(source, target, [&](UserRecord& user) {
    if (user.highMsgRead != 0) user.highMsgRead = map.remap(user.highMsgRead);
  });
}

void remapLastRead(const std::string& source, const std::string& target, const RenumberingMap& map) {
  rewriteRecords<LastReadRecord>(source, target, [&](LastReadRecord& record) {
    for (auto& pointer : record.lastRead) {
      if (pointer != 0) pointer = map.remap(pointer);
    }
  });
}

}  // namespace orv

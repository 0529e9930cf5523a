#pragma once
// The shared routines that open, lock, measure and extend the Hudson message base in
// ConfigRecord.messageBasePath.
#include <functional>
#include <string>

#include "msgbase/records.h"
#include "platform/files.h"

namespace orv {

// messageBasePath joined with a base file name, found whatever its case.
std::string messageBaseFile(const std::string& fileName);

// The five open files of the base and the counters read when it was opened.
struct MessageBase {
  File index;
  File headers;
  File toIndex;
  File text;
  File info;
  MessageBaseInfo baseInfo;
};

// Opens MSGIDX, MSGHDR, MSGTOIDX, MSGTXT and MSGINFO (in that order) for reading and
// writing without creating them, and reads the counters; a file that cannot be opened is
// fatal (247 with its bare name), and a directory without any of them is fatal with "No
// message base in this directory ->" and the directory (INDEX creates one). A short
// MSGINFO.BBS reads as zeros where it ends.
MessageBase openMessageBase();

// Seconds on a clock that only moves forward; tests pass one of their own.
using LockClock = std::function<double()>;
double steadySeconds();

// Takes the base lock (bytes 406 and 407 together) on the MSGINFO.BBS open in `info`, trying
// again for up to 15 seconds while another program holds either byte. True when taken or when
// the file system has no locks; false otherwise (errorNumber() of `info` tells why). Every
// command keeps the base files where they are (they are rewritten in place), so a lock on the
// file a writer opened long ago is a lock on the live base.
bool lockBaseInfoFile(File& info, const LockClock& clock = steadySeconds);
// The same wait for the lock bytes, held shared: a reader that must not see a writer's half-done
// change (orvtools CHECK) waits for the writers and keeps them waiting while it reads.
bool shareBaseInfoFile(File& info, const LockClock& clock = steadySeconds);
void unlockBaseInfoFile(File& info);

// lockBaseInfoFile on the base's MSGINFO.BBS.
bool lockMessageBase(MessageBase& base, const LockClock& clock = steadySeconds);
void unlockMessageBase(MessageBase& base);
// lockMessageBase, ending the run with 242 and "MSGINFO.BBS" when the lock is not had.
void lockMessageBaseOrFail(MessageBase& base);

// True when the base directory holds any of the five files of a base.
bool messageBaseExists();
// Creates the five files of an empty base (MSGINFO.BBS all zeros) in the base directory, which
// holds none of them; a file another program made meanwhile is left as it is. Fatal (249 with
// its name) when one cannot be made.
void createEmptyMessageBase();

// True when MSGHDR.BBS exists and holds at least one whole header.
bool messageBaseHasHeaders();

// True when the file system of the base has more room than the five files plus 2048 bytes,
// and `extraBytes` for whatever else the caller copies beside them.
bool enoughSpaceForCopy(const MessageBase& base, std::uint64_t extraBytes = 0);

// The highest number a message may have: 65535 marks a deleted entry in MSGIDX.BBS (-1), and
// 0 means none.
inline constexpr std::uint32_t lastUsableMsgNumber = 65534;
// Ends the run: "Message numbers are used up: run PACK" (status 255).
[[noreturn]] void refuseUsedUpMessageNumbers();

// Deletes ECHOMAIL.BBS and NETMAIL.BBS; missing files are fine.
void removeNewMailLists();

// One message added by appendMessage: the header as written and its record number in
// MSGHDR.BBS (counted from 0), the number ECHOMAIL.BBS and NETMAIL.BBS list.
struct AppendedMessage {
  MessageHeader header;
  std::uint32_t recordNumber = 0;
};

// Adds one message at the end of the base. `fields` supplies addresses, attributes, board,
// date, time and names; the message number, text blocks and counters are filled in here.
// Line feeds are dropped from the text.
//
// Other programs append to the same base at the same time, so everything that depends on
// the base as it is happens under the base lock: MSGINFO.BBS is read again, the next number
// is taken from it, the text goes behind the last whole block of MSGTXT.BBS, the records
// behind the last whole record of their files, and the counters are written back before the
// lock is released. base.baseInfo holds the counters as written. A failed write is fatal.
// With `newMailList` (ECHOMAIL.BBS or NETMAIL.BBS) the header's record number is added to that
// list under the same lock, so that no command renumbering the base comes in between.
AppendedMessage appendMessage(MessageBase& base, std::string text, const MessageHeader& fields,
                              const char* newMailList = nullptr);

// What repairTornAppend put right.
struct TornAppend {
  unsigned indexRecords = 0;  // index records written for headers that had none
  unsigned counted = 0;       // headers the counters of MSGINFO.BBS had missed
};
// An append cut off by a crash leaves the files out of step: headers without their MSGIDX.BBS
// and MSGTOIDX.BBS records, index records behind the last header, or headers numbered above
// highMsg that the counters never took in. Under the base lock, with `info` just read, this
// puts that right in the files and in `info` (written back when it changed); appendMessage
// does it before every append.
TornAppend repairTornAppend(MessageBase& base, MessageBaseInfo& info);

// Makes what was written to the five files durable (fatal 249 when a sync fails), so that a
// caller may remove the message's source once it returns.
void syncMessageBase(MessageBase& base);

// Whole days between the posting time of the header and now, cut toward zero; a message dated
// in the future (a sender's clock set wrong) is 0 days old, never old enough to purge.
int messageAgeDays(const MessageHeader& header);

}  // namespace orv

#pragma once
// Net mail messages stored one per file as N.MSG in the net mail directory: the 190-byte
// header, the control lines (kludges) of the messages we write, and the numbering of new files.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/fido_address.h"
#include "platform/files.h"

namespace orv {

struct StoredMessageHeader {
  std::array<char, 36> fromUserName{};
  std::array<char, 36> toUserName{};
  std::array<char, 72> subject{};  // for a file attach the path of the file
  std::array<char, 20> dateTime{};
  std::uint16_t timesRead = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNode = 0;
  std::uint16_t cost = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t destZone = 0;
  std::uint16_t origZone = 0;
  std::uint16_t destPoint = 0;
  std::uint16_t origPoint = 0;
  std::uint16_t replyTo = 0;
  std::uint16_t attribute = 0;
  std::uint16_t nextReply = 0;

  static constexpr std::size_t size = 190;
};

// Attribute bits.
namespace attr {
constexpr std::uint16_t privateMail = 0x0001;
constexpr std::uint16_t crash = 0x0002;
constexpr std::uint16_t sent = 0x0008;
constexpr std::uint16_t fileAttached = 0x0010;
constexpr std::uint16_t killSent = 0x0080;
constexpr std::uint16_t local = 0x0100;
constexpr std::uint16_t hold = 0x0200;
constexpr std::uint16_t fileRequest = 0x0800;
constexpr std::uint16_t fileUpdateRequest = 0x8000;
}  // namespace attr

// Control-line prefixes; all but SEEN-BY begin with the byte 1.
namespace kludge {
constexpr const char* msgid = "\x01MSGID:";
constexpr const char* reply = "\x01REPLY:";
constexpr const char* pid = "\x01PID:";
constexpr const char* fmpt = "\x01" "FMPT ";
constexpr const char* topt = "\x01TOPT ";
constexpr const char* intl = "\x01INTL ";
constexpr const char* seenBy = "SEEN-BY:";
constexpr const char* path = "\x01PATH:";
}  // namespace kludge

// A header dated now, from `origin` to `destination`; all other numbers 0. (The messages that
// orvtools NOTIFY and SEND write, and orvout's file attaches.)
StoredMessageHeader outgoingHeader(const std::string& from, const std::string& to, const std::string& subject,
                                   const FidoAddress& destination, const FidoAddress& origin,
                                   std::uint16_t attribute);

// Decodes the first 190 bytes (the caller checks the length).
StoredMessageHeader decodeStoredMessageHeader(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeStoredMessageHeader(const StoredMessageHeader& header);

// The highest number among the regular files *.MSG of the directory (the name up to the first
// '.' read as a decimal number, 0 when it is not one), as a 16-bit number; 0 when there is none.
std::uint16_t highestMessageNumber(const std::string& directory);
// The same for ConfigRecord.netmailPath.
std::uint16_t highestMessageNumber();

// A new message file created exclusively as directory/N.msg with N = highest + 1, moving on to
// the next number while the name is taken in either case: a new message never overwrites
// another. The name is lower case, as the other FTN programs on Linux read and write it.
struct NewMessageFile {
  File file;  // not open when the file could not be created
  std::uint16_t number = 0;
  std::string path;
};
NewMessageFile createMessageFile(const std::string& directory);
// The same in ConfigRecord.netmailPath.
NewMessageFile createMessageFile();

// The control lines that start the text of every message we write: INTL (when several zones
// are in use or the zones differ), MSGID, TOPT, FMPT and PID, each ended by a carriage return.
std::string netmailKludges(bool severalZones, const FidoAddress& destination, const FidoAddress& origin);
// Writes them to the open message file; false when the write failed.
bool writeNetmailKludges(bool severalZones, const FidoAddress& destination, const FidoAddress& origin, File& file);

// The MSGID line of an origin address, with the next serial of the run (msgid_serials.h).
std::string makeMsgidLine(const FidoAddress& origin);
// "\x01PID: ORVEX 1.21\r"
std::string makePidLine();

}  // namespace orv

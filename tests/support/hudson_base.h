#pragma once
// Hudson message bases for tests: written from a short list of messages, and read back file by
// file. The files are laid out here, not through the base routines under test.
#include <cstdint>
#include <string>
#include <vector>

#include "msgbase/records.h"

namespace orv {

struct BaseMessage {
  std::uint8_t board = 1;
  std::string from = "Joe Sysop";
  std::string to = "All";
  std::string subject = "Test";
  std::string date = "12-01-25";  // MM-DD-YY
  std::string time = "10:00";     // HH:MM
  std::uint8_t msgAttr = 0;
  std::uint8_t netAttr = 0;
  std::string text;               // CR line ends
  std::uint16_t msgNum = 0;       // 0: one more than the message before (the first is 1)
  std::uint16_t prevReply = 0;
  std::uint16_t nextReply = 0;
};

// The headers for the messages with their text blocks laid out one after the other from
// block 0, as a board program would have written them.
std::vector<MessageHeader> buildHeaders(const std::vector<BaseMessage>& messages);

// Writes MSGHDR, MSGTXT, MSGIDX, MSGTOIDX and MSGINFO for the messages into the directory
// (created when missing). The index files and counters are consistent with the headers.
void writeHudsonBase(const std::string& directory, const std::vector<BaseMessage>& messages);
// Writes the five files with these headers and texts (texts[i] belongs to headers[i] and is
// laid out from block 0 on; startBlock and numBlocks are set to match unless keepBlocks).
void writeHudsonBase(const std::string& directory, std::vector<MessageHeader> headers,
                     const std::vector<std::string>& texts, bool keepBlocks = false);
// An empty base: all five files present, MSGINFO.BBS all zero.
void writeEmptyHudsonBase(const std::string& directory);

// Whole-record files; a file that is missing reads as no records, a short tail is ignored.
std::vector<MessageHeader> readHeaders(const std::string& directory);
std::vector<MessageIndexEntry> readIndex(const std::string& directory);
std::vector<ToIndexEntry> readToIndex(const std::string& directory);
std::vector<TextBlock> readTextFile(const std::string& directory);
// The text of every header, from its blocks (blocks outside the file are left out).
std::vector<std::string> readTexts(const std::string& directory);
MessageBaseInfo readBaseInfo(const std::string& directory);  // zeros when missing or short
std::vector<UserRecord> readUsers(const std::string& directory);
std::vector<LastReadRecord> readLastRead(const std::string& directory);
std::vector<std::uint16_t> readNewMailList(const std::string& directory, const std::string& fileName);

void writeHeaders(const std::string& directory, const std::vector<MessageHeader>& headers);
void writeBaseInfo(const std::string& directory, const MessageBaseInfo& info);
void writeUsers(const std::string& directory, const std::vector<UserRecord>& users);
void writeLastRead(const std::string& directory, const std::vector<LastReadRecord>& records);
void writeNewMailList(const std::string& directory, const std::string& fileName,
                      const std::vector<std::uint16_t>& recordNumbers);

// A user whose name fills the first bytes and whose highest read message is given.
UserRecord makeUser(const std::string& name, std::uint16_t highMsgRead);

// A stored net mail message (*.MSG) for tests.
struct NetmailMessage {
  std::string from = "Joe Sysop";
  std::string to = "Anne User";
  std::string subject = "Test";
  std::string dateTime = "01 Dec 25  10:00:00";
  std::uint16_t origZone = 2, origNet = 280, origNode = 100, origPoint = 0;
  std::uint16_t destZone = 2, destNet = 280, destNode = 1, destPoint = 0;
  std::uint16_t attribute = 0;
  std::uint16_t timesRead = 0, cost = 0, replyTo = 0, nextReply = 0;
  std::string text;  // written as it stands, followed by one NUL unless `noTerminator`
  bool noTerminator = false;
};

// The bytes of a *.MSG file: the 190-byte header and the text.
std::string encodeNetmailMessage(const NetmailMessage& message);
// Writes directory/<number>.MSG.
void writeNetmailMessage(const std::string& directory, unsigned number, const NetmailMessage& message);

}  // namespace orv

#pragma once
// Reading a message's text from MSGTXT.BBS. Only blocks that lie wholly inside the file are
// read: a header whose blocks run past the end (a damaged base) gets the part that is there.
#include <string>
#include <vector>

#include "msgbase/records.h"
#include "platform/files.h"

namespace orv {

// The text blocks of the header that lie wholly inside the text file, in order.
std::vector<TextBlock> readTextBlocks(File& textFile, const MessageHeader& header);
// The characters of the blocks, joined.
std::string joinTextBlocks(const std::vector<TextBlock>& blocks);
std::string readMessageText(File& textFile, const MessageHeader& header);
// The text cut into blocks of 255 characters, the last holding the rest; none when empty.
std::vector<TextBlock> splitIntoTextBlocks(const std::string& text);

}  // namespace orv

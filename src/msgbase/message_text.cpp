/*
 * Turns a header's run of blocks in MSGTXT.BBS into text, and text back into blocks.
 * readTextBlocks reads the whole run with one seek and one read and decodes it block by block,
 * joinTextBlocks concatenates the counted texts, and splitIntoTextBlocks cuts text into
 * 255-character blocks for writing.
 */
#include "msgbase/message_text.h"

#include <algorithm>

namespace orv {

std::vector<TextBlock> readTextBlocks(File& textFile, const MessageHeader& header) {
  std::vector<TextBlock> blocks;
  auto fileBytes = textFile.size();
  if (!fileBytes) return blocks;
  // Counted in 64 bits: startBlock + numBlocks may pass 65535 in a damaged header.
  std::uint64_t blocksInFile = *fileBytes / TextBlock::size;
  std::uint64_t first = header.startBlock;
  // The range is clipped to the whole blocks in the file: a 1000-byte file holds 3 blocks, so
  // startBlock 2 with numBlocks 5 gives end 3 and one block read.
  std::uint64_t end = std::min<std::uint64_t>(first + header.numBlocks, blocksInFile);
  if (first >= end) return blocks;
  std::vector<std::uint8_t> bytes((end - first) * TextBlock::size);
  // A failed seek or short read yields no blocks at all, not the part that was read.
  if (!textFile.seek(first * TextBlock::size) || !textFile.readExact(bytes.data(), bytes.size())) return blocks;
  blocks.reserve(end - first);
  for (std::size_t offset = 0; offset < bytes.size(); offset += TextBlock::size) {
    blocks.push_back(TextBlock::decode(std::span<const std::uint8_t>(bytes).subspan(offset, TextBlock::size)));
  }
  return blocks;
}

std::string joinTextBlocks(const std::vector<TextBlock>& blocks) {
  std::string text;
  for (const auto& block : blocks) text += block.text.text();
  return text;
}

std::string readMessageText(File& textFile, const MessageHeader& header) {
  return joinTextBlocks(readTextBlocks(textFile, header));
}

std::vector<TextBlock> splitIntoTextBlocks(const std::string& text) {
  std::vector<TextBlock> blocks;
  for (std::size_t offset = 0; offset < text.size(); offset += TextBlock::capacity) {
    TextBlock block;
    block.text.setText(std::string_view(text).substr(offset, TextBlock::capacity));
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace orv

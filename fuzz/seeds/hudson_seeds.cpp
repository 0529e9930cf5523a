// Seeds of the Hudson base target: small bases as a board program writes them, one per command.
#include "seeds/corpus_writer.h"
#include "msgbase/records.h"
#include "support/hudson_base.h"
#include "support/temp_dir.h"

namespace orv::fuzz {
namespace {

// The files of one base, in the order their parts take in an input; a file that was not written
// for a base is read as absent, so the input carries an absent part there.
const char* const baseFiles[] = {headerFileName, textFileName,  indexFileName,        toIndexFileName,    infoFileName,
                                 lastReadFileName, usersFileName, echomailListFileName, netmailListFileName};

// The first byte is the command and the rest is the joined parts. For command 4 and the nine
// files, the input is the byte 4 followed by nine length-prefixed parts.
Bytes baseInput(const std::string& directory, std::uint8_t command) {
  std::vector<std::optional<Bytes>> parts;
  for (const char* name : baseFiles) {
    parts.push_back(fileBytesIfThere(directory + "/" + name));
  }
  Bytes input{command};
  Bytes joined = joinParts(parts);
  input.insert(input.end(), joined.begin(), joined.end());
  return input;
}

void hudsonSeeds(CorpusWriter& corpus) {
  // There are three bases: an empty one, one of ordinary messages (one deleted, a 600-byte text, a
  // received one), and one with dates out of order, board 0, board 201 and message number 65535.
  std::vector<std::vector<BaseMessage>> bases = {
      {},
      {{.board = 1, .subject = "Hello", .text = "First line\rSecond line\r"},
       {.board = 1, .to = "Joe Sysop", .subject = "Re: Hello", .date = "12-02-25", .text = "A reply\r"},
       {.board = 2, .subject = "Deleted", .msgAttr = messageAttr::deleted, .text = "gone\r"},
       {.board = 3, .subject = "Long", .date = "01-15-24", .text = std::string(600, 'x') + "\r"},
       {.board = 1, .subject = "Old", .date = "03-07-93", .time = "09:05", .msgAttr = messageAttr::received}},
      {{.board = 2, .subject = "Out of order", .date = "12-05-25"},
       {.board = 2, .subject = "Re: Out of order", .date = "12-01-25", .text = "earlier\r"},
       {.board = 0, .subject = "No board"},
       {.board = 201, .subject = "Beyond the boards"},
       {.board = 2, .subject = "RE: RE: Out of order", .date = "11-30-25", .msgNum = 65535}},
  };
  for (std::size_t b = 0; b < bases.size(); ++b) {
    TempDir dir;
    // The empty base takes its own writer, since writeHudsonBase is only given a list of messages.
    if (bases[b].empty()) writeEmptyHudsonBase(dir.path());
    else writeHudsonBase(dir.path(), bases[b]);
    // Users, last-read records and the echomail list are written for every base, so each input
    // carries those files as well.
    writeUsers(dir.path(), {makeUser("Joe Sysop", 2), makeUser("Anne User", 0)});
    writeLastRead(dir.path(), {LastReadRecord{}, LastReadRecord{}});
    writeNewMailList(dir.path(), echomailListFileName, {0, 1});
    // This makes nine inputs per base, for command bytes 0 to 8, named like "base1-command4": 27
    // seeds in all.
    for (std::uint8_t command = 0; command < 9; ++command)
      corpus.add("hudson_base", "base" + std::to_string(b) + "-command" + std::to_string(command),
                 baseInput(dir.path(), command));
  }
}

SeedRegistration registration(hudsonSeeds);

}  // namespace
}  // namespace orv::fuzz

// Seeds of the text targets: message texts for POST and SEND, AREAS.BBS lists as other mail
// programs write them, and what a UTF-8 terminal sends for typed text.
#include "seeds/corpus_writer.h"

namespace orv::fuzz {
namespace {

void textSeeds(CorpusWriter& corpus) {
  using namespace std::string_literals;
  // The s suffix keeps the bytes after the NUL in "controls"; built from a plain literal, the
  // string would end at the NUL.
  const std::pair<const char*, std::string> texts[] = {
      {"unix", "Hello All,\n\nthe meeting is on Saturday.\n\n-- Joe\n"},
      {"dos", "Hello All,\r\n\r\nline two\r\n\x1A"},
      {"controls", "Tab\there, bell\a, kludge \x01MSGID: 1:2/3 4\r\nNUL\0behind"s},
      {"no-final-line-end", "one line without an end"},
      {"high-bytes", "\xC9\xCD\xBB box \x81 umlaut \xE1\r"},
      {"long-line", std::string(700, 'x') + "\n"},
  };
  for (const auto& [name, text] : texts) {
    // A leading byte 0 marks a POST input and 1 a SEND input. "\0"s is a one-byte string, whereas
    // the literal "\0" alone would add nothing.
    corpus.add("text_file", std::string(name) + "-post", "\0"s + text);
    corpus.add("text_file", std::string(name) + "-send", "\x01"s + text);
  }

  // The first line names an address and the sysop. The others are a board or path, an area name
  // and links, some with ';' comments, 2D and @domain forms, and short node and point forms.
  corpus.add("areas_bbs", "classic",
             "2:280/100 ! Joe Sysop\r\n"
             "; Areas of the sample system\r\n"
             "1     FIDO.NEWS    2:280/1 2 3 281/5 .1   ; the news\r\n"
             "12    fido.chat    2:250/1@fidonet 2 .1\r\n"
             "P     FIDO.PASS    2:280/1\r\n"
             "/var/spool/ftn/local LOCAL.AREA 2:280/20\r\n");
  // These are the same names in another case, board 300, a 50-character name, repeated and
  // unparsable links, and a 0x1A byte before the last line.
  corpus.add("areas_bbs", "conflicts",
             "Default origin ! Joe Sysop\n"
             "2 OTHER.NAME 2:280/1\n"
             "7 fido.news 1:105/42\n"
             "300 TOO.HIGH 2:280/1\n"
             "8 " + std::string(50, 'L') + " 2:280/1 2:280/1 3:0/0 x:y/z\n"
             "\x1A" "9 AFTER.EOF 2:280/1\n");
  // One area gets the links 1 to 70 on a single line.
  std::string many = "origin\n5 MANY.LINKS";
  for (int node = 1; node <= 70; ++node) many += " " + std::to_string(node);
  corpus.add("areas_bbs", "many-links", many + "\n");

  corpus.add("utf8_keys", "ascii", "Fido News\x7F\x7Fws\r");
  corpus.add("utf8_keys", "code-page", "M\xC3\xBCller \xE2\x95\x94\xE2\x95\x90 \xC3\x9F \xCE\xB1\xCE\xB2");
  corpus.add("utf8_keys", "refused-and-broken", "\xE2\x82\xAC euro \xF0\x9F\x98\x80 \xC3 \x80\xBF end");
  // This is typed text with two backspace bytes and an escape byte at the end.
  corpus.add("utf8_keys", "editing-keys", "abc\x08\x08X\x1B"s);
}

SeedRegistration registration(textSeeds);

}  // namespace
}  // namespace orv::fuzz

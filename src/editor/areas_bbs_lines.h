#pragma once
// Reading the lines of an AREAS.BBS list as other mail programs write it:
//
//   2:240/1 ! Joe Sysop                          the origin line (or "Default origin ! Joe Sysop")
//   ; a comment
//   12    FIDO.NEWS   2:250/1 2 3 251/5 .1       board, area name, nodes in the short forms
//   P     FIDO.PASS   2:250/1                    passthrough
//   /var/spool/ftn/news FIDO.NEWS 2:250/20       a message-area path: no board, passthrough
//
// Nothing here touches the screen; the import asks its questions around it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/fido_address.h"

namespace orv::editor {

inline constexpr std::size_t kMaxExports = 60;
inline constexpr std::size_t kMaxAreaName = 40;

struct AreasBbsLine {
  enum class Kind {
    Ignored,     // empty, blank, a comment, or the origin line
    Area,
    Unreadable,  // neither an area nor a comment: counted and left alone
    NameTooLong, // an area whose name does not fit the 40 characters of a record: cut, it
                 // would name another area, so it is counted and left alone
  };
  Kind kind = Kind::Ignored;
  std::uint8_t board = 0;    // 0: passthrough
  bool noBoard = false;      // the first word named no board (a message-area path, say)
  std::string name;          // upper case
  // The nodes in the order read, each once, at most 60.
  std::vector<FidoAddress> exports;
  unsigned addressesLeftOut = 0;  // unreadable addresses, and those beyond the 60th
};

// True for the origin line "origin ! sysop": a " ! " between two texts.
bool isOriginLine(std::string_view line);

// Reads one line. Short node forms complete from the node before (the first from `primary`).
AreasBbsLine parseAreasBbsLine(std::string_view line, const FidoAddress& primary);

// The lines of a whole file, in the order they matter: the first line and an origin line among
// the leading lines are ignored; everything after a Ctrl-Z (the DOS end of a text file) too.
std::vector<AreasBbsLine> parseAreasBbs(std::string_view bytes, const FidoAddress& primary);

}  // namespace orv::editor

/*
 * Writes the base journal's marker as text and reads it back, accepting only the fixed base,
 * backup and removal names. swapMarkerText gives a title line, a COMMAND line, the FILE, BACKUP
 * and REMOVE lines and END, and swapStateLine gives the WRITING or DONE line that is appended
 * after it. parseSwapMarker keeps only newline-ended lines and checks each line by its kind. One
 * set of names is shared by the FILE, BACKUP and REMOVE lines, so a name may appear only once in
 * any role. Anything out of place yields nullopt rather than a partial marker.
 */
#include "msgbase/swap_marker.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "msgbase/records.h"

namespace orv {
namespace {

constexpr std::string_view markerTitle = "ORVTOOLS BASE SWAP";
constexpr const char* liveNames[] = {headerFileName, textFileName,     indexFileName, toIndexFileName,
                                     infoFileName,   lastReadFileName, usersFileName};
// Each row pairs a backup name with the live file it copies; a BACKUP line must name exactly that
// pair.
constexpr const char* backupNames[][2] = {{"MSGHDR.BAK", "MSGHDR.BBS"}, {"MSGTXT.BAK", "MSGTXT.BBS"}};

bool isOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Cuts at the last dot, so "MSGHDR.BBS" gives "MSGHDR"; a name without a dot stays whole, since
// rfind gives npos.
std::string stemOf(std::string_view name) { return std::string(name.substr(0, name.rfind('.'))); }

// Five blank-separated numbers, the form readOldLive reads back.
std::string identityText(const FileIdentity& id) {
  std::ostringstream out;
  out << id.device << ' ' << id.inode << ' ' << id.size << ' ' << id.modifiedSeconds << ' ' << id.modifiedNanoseconds;
  return out.str();
}

// Three numbers only, the form readWork reads back.
std::string workText(const FileIdentity& id) {
  std::ostringstream out;
  out << id.device << ' ' << id.inode << ' ' << id.size;
  return out.str();
}

// Reads the numbers of a line; false when one is missing or anything follows them.
bool readWork(std::istringstream& in, FileIdentity& id) { return static_cast<bool>(in >> id.device >> id.inode >> id.size); }

// Takes either the word NONE, which clears the identity, or five numbers; the first is read as a
// word and must be all digits, so a sign or any other text is refused before conversion.
bool readOldLive(std::istringstream& in, std::optional<FileIdentity>& id) {
  std::string first;
  if (!(in >> first)) return false;
  if (first == "NONE") {
    id.reset();
    return true;
  }
  if (first.empty() || !std::all_of(first.begin(), first.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  FileIdentity identity;
  std::istringstream device(first);
  if (!(device >> identity.device) || !(in >> identity.inode >> identity.size >> identity.modifiedSeconds >> identity.modifiedNanoseconds)) return false;
  id = identity;
  return true;
}

// True when only blanks remain; otherwise it consumes the next word, and every caller then rejects
// the line.
bool atLineEnd(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

// Between 1 and 16 characters, each an uppercase letter A to Z.
bool isCommandWord(const std::string& word) {
  return !word.empty() && word.size() <= 16 &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

}  // namespace

bool isJournalLiveName(std::string_view name) {
  return std::any_of(std::begin(liveNames), std::end(liveNames), [&](const char* live) { return name == live; });
}

// Only the first column (the .BAK names) counts as a backup name.
bool isJournalBackupName(std::string_view name) { return isOneOf(name, {backupNames[0][0], backupNames[1][0]}); }

// Removals are the backup names plus the echomail and netmail list files.
bool isJournalRemovalName(std::string_view name) {
  return isJournalBackupName(name) || name == echomailListFileName || name == netmailListFileName;
}

std::string journalWorkName(std::string_view liveName) { return stemOf(liveName) + ".$$$"; }

std::string journalBackupWorkName(std::string_view backupName) { return stemOf(backupName) + ".B$$"; }

// Returns work names only: one per live name, then one per backup, nine in all.
std::vector<std::string> journalWorkNames() {
  std::vector<std::string> names;
  for (const char* live : liveNames) names.push_back(journalWorkName(live));
  for (const auto& backup : backupNames) names.push_back(journalBackupWorkName(backup[0]));
  return names;
}

// USERS.BBS is patched two bytes at highMsgReadOffset in each record, while LASTREAD.BBS records
// are patched whole from offset 0; any other name gets recordSize 0, meaning the whole file is
// written.
PointerFields pointerFieldsOf(std::string_view liveName) {
  if (liveName == usersFileName) return {UserRecord::size, UserRecord::highMsgReadOffset, 2};
  if (liveName == lastReadFileName) return {LastReadRecord::size, 0, LastReadRecord::size};
  return {};
}

// Lines are written FILE, then BACKUP, then REMOVE; the parser accepts them in any order before
// END.
std::string swapMarkerText(const SwapMarker& marker) {
  std::ostringstream out;
  out << markerTitle << '\n' << "COMMAND " << marker.command << '\n';
  for (const SwapMarker::LiveFile& file : marker.files) {
    out << "FILE " << file.live << ' ' << workText(file.work) << ' ' << (file.oldLive ? identityText(*file.oldLive) : "NONE")
        << '\n';
  }
  for (const SwapMarker::Backup& backup : marker.backups) {
    out << "BACKUP " << backup.name << ' ' << backup.live << ' ' << workText(backup.work) << '\n';
  }
  for (const std::string& name : marker.removals) out << "REMOVE " << name << '\n';
  out << "END\n";
  return out.str();
}

// Any state other than done, ready included, gives WRITING.
std::string swapStateLine(SwapState state) { return state == SwapState::done ? "DONE\n" : "WRITING\n"; }

std::optional<SwapMarker> parseSwapMarker(std::string_view text) {
  // Only whole lines count: a state line cut off by a crash was never synced, and a marker
  // cut off before END is damaged.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    // A last piece without a newline is dropped.
    if (end == std::string_view::npos) break;
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  // At least the title, COMMAND and one more line are needed.
  if (lines.size() < 3 || lines[0] != markerTitle) return std::nullopt;
  SwapMarker marker;
  std::set<std::string> named;  // every name once, whatever its role
  auto nameOnce = [&](const std::string& name) { return named.insert(name).second; };
  std::size_t at = 1;
  {
    std::istringstream in(lines[at++]);
    std::string kind;
    if (!(in >> kind >> marker.command) || kind != "COMMAND" || !isCommandWord(marker.command) || !atLineEnd(in)) {
      return std::nullopt;
    }
  }
  bool ended = false;
  // Stops right after END, leaving at on the first state line, if there is one.
  for (; at < lines.size() && !ended; ++at) {
    std::istringstream in(lines[at]);
    std::string kind;
    in >> kind;
    if (kind == "FILE") {
      SwapMarker::LiveFile file;
      if (!(in >> file.live) || !isJournalLiveName(file.live) || !nameOnce(file.live) || !readWork(in, file.work) ||
          !readOldLive(in, file.oldLive) || !atLineEnd(in)) {
        return std::nullopt;
      }
      marker.files.push_back(file);
    } else if (kind == "BACKUP") {
      SwapMarker::Backup backup;
      // The live name must be the second column of the name's row, so MSGHDR.BAK must go with
      // MSGHDR.BBS.
      if (!(in >> backup.name >> backup.live) || !isJournalBackupName(backup.name) || !nameOnce(backup.name) ||
          backup.live != (backup.name == backupNames[0][0] ? backupNames[0][1] : backupNames[1][1]) ||
          !readWork(in, backup.work) || !atLineEnd(in)) {
        return std::nullopt;
      }
      marker.backups.push_back(backup);
    } else if (kind == "REMOVE") {
      std::string name;
      if (!(in >> name) || !isJournalRemovalName(name) || !nameOnce(name) || !atLineEnd(in)) return std::nullopt;
      marker.removals.push_back(name);
    } else if (kind == "END" && atLineEnd(in)) {
      ended = true;
    } else {
      return std::nullopt;
    }
  }
  // A marker without a FILE line is refused.
  if (!ended || marker.files.empty()) return std::nullopt;
  // A backup is of a file the commit writes.
  for (const SwapMarker::Backup& backup : marker.backups) {
    // Only FILE lines put live names into the set, so this requires a FILE line for the backup's
    // base file.
    if (named.count(backup.live) == 0) return std::nullopt;
  }
  // State lines are optional, but they must be WRITING and then DONE; a DONE with no WRITING
  // before it, or any other line, is refused.
  if (at < lines.size()) {
    if (lines[at++] != "WRITING") return std::nullopt;
    marker.state = SwapState::writing;
  }
  if (at < lines.size()) {
    if (lines[at++] != "DONE") return std::nullopt;
    marker.state = SwapState::done;
  }
  if (at < lines.size()) return std::nullopt;
  return marker;
}

}  // namespace orv

// "suBdirectories": the directories of the message base and the mail, the log, and the
// boards for bad and duplicate messages. A directory that does not exist may be created.
#include "editor/dialogs.h"
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace orv::editor {

namespace {

// Log Format accepts 0 to 3, matching the four formats named in that field's help line.
constexpr unsigned kHighestLogFormat = 3;

// Trims the path and drops trailing separators (the root stays "/"); a directory that does
// not exist is created on request, or kept as typed when the sysop says no.
bool checkDirectory(EditorSession& session, std::string& text) {
  text = trimmed(text);
  // An empty path gets the error box and is rejected before any separator stripping or existence
  // check.
  if (!checkNotEmpty(session, text)) return false;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // Existence is tested on the resolved path, while a new directory is made from the text as
  // typed.
  if (isDirectory(resolvePath(text))) return true;
  Answer create = askYesNo(session, {"Subdirectory does not exist.", "Create it? [Y/n]"}, true, {10, 20, 15, 62}, false);
  // Any answer but Yes keeps the missing path and accepts the field.
  if (create != Answer::Yes) return true;
  if (makeDirectory(text)) return true;
  // Returning false rejects the field when the directory could not be made.
  showError(session, "Unable to create directory!");
  return false;
}

}  // namespace

void runDirectoryForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  // Ties a form row and its label to the fixed 80-character record field it edits, so one loop
  // handles all four paths.
  struct PathField {
    int row;
    const char* label;
    std::array<char, 80>* field;
    const char* help;
  };
  const PathField directories[] = {
      {1, "QBBS/RA Message Base", &config.messageBasePath, "Path to QuickBBS/RA message base (MSGTXT.BBS...)"},
      {2, "Net Mail Messages", &config.netmailPath, "Path to net mail (*.MSG) files"},
      {3, "Inbound Net Files", &config.inboundPath, "Path to incoming net files (ARCmail)"},
      {4, "Outbound Net Files", &config.outboundPath, "Path to outgoing net files (ARCmail)"},
  };
  // paths[i] belongs to directories[i]; the loops below rely on that shared index.
  std::array<std::string, 4> paths;
  for (size_t i = 0; i < paths.size(); ++i) paths[i] = fieldText(*directories[i].field);
  std::string logFile = fieldText(config.logFileName);
  std::string autoAddedLog = fieldText(config.autoAddedLog);
  // The log format is always shown as a digit, even 0. The board numbers use numberText instead,
  // so a board of 0 shows as an empty field.
  std::string logFormat = std::to_string(config.logFormat);
  std::string badBoard = numberText(config.badBoard);
  std::string dupeBoard = numberText(config.dupeBoard);
  std::string origin = fieldText(config.defaultOrigin);
  {
    FormWindow form(session, {4, 1, 23, 78, 3, 3, 19, 74, "[Subdirectories]"});
    // The checks capture the session by reference. That is valid because the form that calls them
    // dies at the end of this block.
    auto check = [&session](std::string& text) { return checkDirectory(session, text); };
    auto board = [&session](std::string& text) { return checkBoardNumber(session, text); };
    for (size_t i = 0; i < paths.size(); ++i) {
      form.label(directories[i].row, 1, directories[i].label);
      form.field({.row = directories[i].row, .col = 30, .value = &paths[i], .mask = std::string(40, 'F'), .validate = check},
                 directories[i].help);
    }
    form.label(6, 1, "ORVEX Log File Name");
    form.field({.row = 6, .col = 30, .value = &logFile, .mask = std::string(40, 'F')},
               "Name of ORVEX's log file (may be left blank)");
    form.label(7, 1, "Auto-Added Areas Log");
    form.field({.row = 7, .col = 30, .value = &autoAddedLog, .mask = std::string(12, 'F')},
               "Name of log listing auto-added echo areas");
    form.label(8, 1, "Log Format");
    form.field({.row = 8, .col = 30, .value = &logFormat, .mask = "#", .numeric = true,
                .validate = [&session](std::string& text) {
                  // fieldNumber turns an empty field into 0, so a blank log format passes as
                  // format 0.
                  if (fieldNumber(text) <= kHighestLogFormat) return true;
                  showError(session, "Invalid Log Level!");
                  text.clear();
                  return false;
                }},
               "0 = Normal  1 = Verbose  2 = FrontDoor format  3 = Binkley Format");
    form.label(10, 1, "Bad Messages Board");
    form.field({.row = 10, .col = 30, .value = &badBoard, .mask = "###", .numeric = true, .validate = board},
               "Bad messages board number");
    form.label(11, 1, "Dupe Messages Board");
    form.field({.row = 11, .col = 30, .value = &dupeBoard, .mask = "###", .numeric = true, .validate = board},
               "Message board for duplicates");
    form.label(13, 1, "Default Origin");
    form.field({.row = 13, .col = 18, .value = &origin, .mask = std::string(51, '?'),
                .validate = [&session](std::string& text) { return checkNotEmpty(session, text); }},
               "Default Origin Line for Auto-Added areas");
    form.run();
  }
  for (size_t i = 0; i < paths.size(); ++i) storeText(*directories[i].field, paths[i]);
  storeText(config.logFileName, logFile);
  storeText(config.autoAddedLog, autoAddedLog);
  storeText(config.defaultOrigin, origin);
  // The checks let through only values of at most 3 (log) and 200 (boards), which fit the byte
  // fields. Text that was never checked is still cut to its low byte.
  config.logFormat = static_cast<uint8_t>(fieldNumber(logFormat));
  config.badBoard = static_cast<uint8_t>(fieldNumber(badBoard));
  config.dupeBoard = static_cast<uint8_t>(fieldNumber(dupeBoard));
  // Clears the help line that the last edited field left on the status line.
  showHelpLine(session, "");
}

}  // namespace orv::editor

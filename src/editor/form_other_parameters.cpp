// "Other parameters": the option bits with their letters, the dupe records, the packet size,
// the automatic replies and the sysop's name.
#include "editor/dialogs.h"
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

// The smallest nonzero dupe record count accepted; 0 is accepted as well.
constexpr unsigned long kFewestDupeRecords = 50;

// Sets or clears the mask in place. For example, bits 0x05 with bit 0x04 cleared gives 0x01, and
// with bit 0x02 set gives 0x07.
void setBit(uint8_t& bits, uint8_t bit, bool set) { bits = static_cast<uint8_t>(set ? bits | bit : bits & ~bit); }

// Folds the two swap bits into one letter: both give "B", EMS alone "E", extended alone "X", and
// neither "D".
std::string swapLetter(uint8_t optionsB) {
  bool ems = optionsB & options::swapEms, extended = optionsB & options::swapExtended;
  if (ems && extended) return "B";
  if (ems) return "E";
  return extended ? "X" : "D";
}

// The reverse of swapLetter, case-insensitive. An empty field or any other letter clears both
// bits, which is the same as "D".
void storeSwapLetter(uint8_t& optionsB, const std::string& letter) {
  char c = letter.empty() ? ' ' : upperAscii(letter[0]);
  setBit(optionsB, options::swapEms, c == 'B' || c == 'E');
  setBit(optionsB, options::swapExtended, c == 'B' || c == 'X');
}

}  // namespace

void runOtherParametersForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  // These are references, so the setBit calls below write straight into the record.
  uint8_t& a = config.optionsA;
  uint8_t& b = config.optionsB;
  std::string checkBad = yesNo(a & options::checkBadBoard);
  std::string arcmail06 = yesNo(a & options::arcmail06Names);
  std::string dupeRecords = std::to_string(config.dupeRecords);
  std::string autoAdd = yesNo(a & options::autoAddAreas);
  std::string packetSize = std::to_string(config.maxPacketSize);
  std::string swap = swapLetter(b);
  // Only an exact "B" sets the Binkley bit when storing. Any other text, including an empty field,
  // stores FrontDoor.
  std::string environment = (a & options::binkleyEnvironment) ? "B" : "F";
  std::string truncate = (b & options::truncateSentMail) ? "T" : "D";
  std::string singleBundle = yesNo(b & options::singleBundleExtract);
  std::string returnReceipt = yesNo(a & options::sendReturnReceipt);
  std::string forward = yesNo(a & options::forwardForOthers);
  std::string replyDays = std::to_string(config.replyDays);
  std::string replyFile = fieldText(config.replyTextFile);
  std::string sysop = fieldText(config.sysopName);
  {
    FormWindow form(session, {6, 1, 21, 78, 3, 2, 19, 75, "[Other Parameters]"});
    // A one-letter field with its label, upper case.
    auto letter = [&form](int row, int col, const char* label, int labelCol, std::string& value, const char* mask,
                          const char* help) {
      form.label(row, labelCol, label);
      form.field({.row = row, .col = col, .value = &value, .mask = mask, .conversion = tui::CaseConversion::Upper}, help);
    };
    letter(1, 29, "Check Bad Message Board", 1, checkBad, "Y", "Check bad message board for stray echo mail");
    letter(2, 29, "ARCmail 0.6 Compatibility", 1, arcmail06, "Y", "Generate ARCmail 0.6 compatible compressed file names");
    form.label(3, 1, "Number Dupe Records");
    form.field({.row = 3, .col = 29, .value = &dupeRecords, .mask = "#####", .numeric = true,
                .validate = [&session](std::string& text) {
                  unsigned long records = fieldNumber(text);
                  // Accepts 0 or 50 through 65535: 49 is rejected and 50 passes. The upper bound
                  // keeps the 16-bit store below exact.
                  if (records == 0 || (records >= kFewestDupeRecords && records <= 0xFFFF)) return true;
                  showError(session, "You've got to be kidding!");
                  text.clear();
                  return false;
                }},
               "Number of dupe records to keep in ORVEX.DP");
    letter(4, 29, "Auto-add new areas", 1, autoAdd, "Y", "Auto-add unknown areas when TOSSing");
    form.label(5, 1, "Max Packet Size");
    form.field({.row = 5, .col = 29, .value = &packetSize, .mask = "###", .numeric = true},
               "Maximum packet size (in KB)  0 = no limit");
    letter(6, 29, "Swap Options", 1, swap, "<EXBD>", "Overlay swap options: E = EMS   X = Ext   B = Both   D = Disk");
    letter(1, 69, "Environment (B/F)", 38, environment, "<BF>", "F = FrontDoor    B = Binkley");
    letter(2, 69, "Truncate/Delete Sent ARCmail", 38, truncate, "<TD>", "Mark outbound ARCmail as Trunc/Sent or Delete/Sent");
    letter(3, 69, "Single Bundle Extract", 38, singleBundle, "Y", "Process one ARCmail bundle at a time");
    letter(4, 69, "Send Return Receipt", 38, returnReceipt, "Y", "Send a return receipt when remote requests");
    letter(5, 69, "Forward for other systems", 38, forward, "Y", "Forward packets not for your system");
    // This heading uses the list number attribute instead of the usual label colour.
    form.label(8, 1, "Automatic Message Replies:", session.attrs->listNumber);
    form.label(9, 1, "Days");
    form.field({.row = 9, .col = 26, .value = &replyDays, .mask = "999", .numeric = true},
               "Number of days before automatic reply");
    form.label(10, 1, "Reply Text File");
    form.field({.row = 10, .col = 26, .value = &replyFile, .mask = std::string(12, 'F')},
               "Path of text to send in automatic reply");
    form.label(13, 1, "Sysop Name");
    form.field({.row = 13, .col = 26, .value = &sysop, .mask = std::string(36, '?'), .conversion = tui::CaseConversion::Mixed,
                .validate = [&session](std::string& text) { return checkNotEmpty(session, text); }},
               "Your name and surname. Must be defined!");
    form.run();
  }
  // The option bits change only after the form has closed, each according to the final text of its
  // field.
  setBit(a, options::checkBadBoard, isYes(checkBad));
  setBit(a, options::arcmail06Names, isYes(arcmail06));
  setBit(a, options::autoAddAreas, isYes(autoAdd));
  setBit(a, options::binkleyEnvironment, environment == "B");
  setBit(a, options::sendReturnReceipt, isYes(returnReceipt));
  setBit(a, options::forwardForOthers, isYes(forward));
  setBit(b, options::truncateSentMail, truncate == "T");
  setBit(b, options::singleBundleExtract, isYes(singleBundle));
  storeSwapLetter(b, swap);
  // The 16-bit casts cut any value above 65535 to its low 16 bits; only the dupe record field
  // checks its range.
  config.dupeRecords = static_cast<uint16_t>(fieldNumber(dupeRecords));
  config.maxPacketSize = static_cast<uint16_t>(fieldNumber(packetSize));
  config.replyDays = static_cast<uint16_t>(fieldNumber(replyDays));
  // The reply file is trimmed before storing, while the sysop name is stored as typed.
  storeText(config.replyTextFile, trimmed(replyFile));
  storeText(config.sysopName, sysop);
}

}  // namespace orv::editor

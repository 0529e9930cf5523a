// "Ambrel options": the receipt and rescan switches, the help text, and the ten uplinks to
// which requests for areas this system does not carry are forwarded.
#include <algorithm>

#include "editor/form_address.h"
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

// The form has this many uplink rows, and both loops index config.uplinks up to this count.
constexpr size_t kUplinks = 10;

// The name without the directory in front of it, whether typed with '/' or in DOS style.
std::string withoutDirectory(const std::string& path) {
  // Cuts after the last '/', '\\' or ':', so "C:\DIR\HELP.TXT" gives "HELP.TXT". A name with none
  // of these characters is returned unchanged.
  size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Sets or clears the given mask in the byte and leaves its other bits as they are.
void setBit(uint8_t& bits, uint8_t bit, bool set) { bits = static_cast<uint8_t>(set ? bits | bit : bits & ~bit); }

}  // namespace

// The fields are edited as text copies, and config is written only after the form's block has
// ended and form.run has returned.
void runAmbrelForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  std::string keepReceipt = yesNo(config.optionsB & options::keepAmbrelReceipt);
  std::string allowRescan = yesNo(config.optionsB & options::allowRescanRequest);
  std::string helpFile = fieldText(config.ambrelHelpFile);
  std::array<std::string, kUplinks> addresses, areasFiles, robots, passwords;
  // Addresses are shown only up to the first uplink with zone 0. After that, later rows get an
  // empty address field even if their zone is set, but their other texts are still filled in.
  bool listed = true;
  for (size_t i = 0; i < kUplinks; ++i) {
    const UplinkEntry& uplink = config.uplinks[i];
    listed = listed && uplink.address.zone != 0;
    if (listed) {
      const FidoAddress& a = uplink.address;
      addresses[i] = strprintf("%u:%u/%u.%u", a.zone, a.net, a.node, a.point);
    }
    areasFiles[i] = fieldText(uplink.areasFile);
    robots[i] = fieldText(uplink.robotName);
    passwords[i] = fieldText(uplink.password);
  }
  {
    FormWindow form(session, {4, 0, 15, 60, 2, 2, 22, 78, "[Ambrel Options]"});
    const auto upper = tui::CaseConversion::Upper;
    form.label(1, 1, "Keep Ambrel Receipt");
    form.label(1, 36, "Allow Rescan Request");
    form.label(2, 1, "Ambrel Help Text");
    // A rule of 22 repeated characters stands on each side of the heading.
    std::string rule(22, '\xC4');
    form.label(4, 4, rule + " Forward Link Requests " + rule, session.attrs->formTitle);
    form.label(6, 1, "   Uplink                  Areas file      Send to    Password");
    form.field({.row = 1, .col = 26, .value = &keepReceipt, .mask = "Y", .conversion = upper}, "Keep a copy of Ambrel receipts");
    form.field({.row = 1, .col = 62, .value = &allowRescan, .mask = "Y", .conversion = upper},
               "Allow system to request rescan of new area");
    // File names keep the case typed: the files are found on a file system that tells cases apart.
    form.field({.row = 2, .col = 26, .value = &helpFile, .mask = std::string(13, 'F')},
               "Name of text file to send when help requested");
    for (size_t i = 0; i < kUplinks; ++i) {
      // Uplink rows run from form row 8 to row 17.
      int row = 8 + static_cast<int>(i);
      form.field({.row = row, .col = 4, .value = &addresses[i], .mask = std::string(22, 'T')}, "Network address of uplink");
      form.field({.row = row, .col = 28, .value = &areasFiles[i], .mask = std::string(13, 'F')},
                 "Name of file containing list of echo areas");
      form.field({.row = row, .col = 44, .value = &robots[i], .mask = std::string(9, 'U'), .conversion = upper},
                 "Name of program to which message should be sent");
      // The password is typed concealed and converted to upper case, with no trimming.
      form.field({.row = row, .col = 55, .value = &passwords[i], .mask = std::string(17, '?'), .conversion = upper,
                  .concealed = true},
                 "Password to put on message subject line");
    }
    form.run();
  }
  setBit(config.optionsB, options::keepAmbrelReceipt, isYes(keepReceipt));
  setBit(config.optionsB, options::allowRescanRequest, isYes(allowRescan));
  // The help file name is trimmed, and only its part after any directory is stored.
  storeText(config.ambrelHelpFile, withoutDirectory(trimmed(helpFile)));
  for (size_t i = 0; i < kUplinks; ++i) {
    UplinkEntry& uplink = config.uplinks[i];
    FidoAddress& a = uplink.address;
    // An empty address text makes parseFormAddress set all four numbers to 0, and that clears the
    // whole entry below.
    parseFormAddress(addresses[i], a.zone, a.net, a.node, a.point);
    if (a.zone == 0) {
      uplink = UplinkEntry{};  // an uplink without address keeps nothing
      continue;
    }
    storeText(uplink.areasFile, withoutDirectory(trimmed(areasFiles[i])));
    // The robot name and password are stored as typed, without trimming.
    storeText(uplink.robotName, robots[i]);
    storeText(uplink.password, passwords[i]);
  }
  // Entries with an address come first, ordered by address, and cleared entries go last.
  // stable_sort keeps equal entries in order. Zones [0, 2, 1] give the zone 1 entry, then the zone
  // 2 entry, then the empty one, which matches the display loop's stop at the first zone 0.
  std::stable_sort(config.uplinks.begin(), config.uplinks.end(), [](const UplinkEntry& a, const UplinkEntry& b) {
    if ((a.address.zone == 0) != (b.address.zone == 0)) return b.address.zone == 0;
    return a.address < b.address;
  });
}

}  // namespace orv::editor

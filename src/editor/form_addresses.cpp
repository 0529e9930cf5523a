// "System addresses": the primary address and fifteen AKAs with the net mail board of each.
// The form edits a copy; when it ends the used addresses are closed up from slot 0, their
// boards moving with them, and a changed table tells the area manager to renumber its areas.
#include <algorithm>

#include "editor/dialogs.h"
#include "editor/form_address.h"
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

namespace {

constexpr int kSlots = 16;
const char* const kHelp = "Specify addresses in the form: z:n/n.p";

std::string addressText(const FidoAddress& address) {
  if (address.zone == 0) return {};
  return strprintf("%u:%u/%u.%u", address.zone, address.net, address.node, address.point);
}

}  // namespace

void runAddressForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  std::array<FidoAddress, kSlots> work = config.addresses;
  std::array<std::string, kSlots> texts, boards;
  for (int slot = 0; slot < kSlots; ++slot) {
    texts[slot] = addressText(work[slot]);
    boards[slot] = numberText(config.netmailBoards[slot]);
  }
  {
    FormWindow form(session, {6, 1, 18, 78, 3, 5, 20, 60, "[System Addresses & Net Mail Boards]"});
    form.label(0, 1, "Primary Address");
    for (int slot = 1; slot < kSlots; ++slot) form.label(slot, 3, strprintf("AKA %2d", slot));
    for (int slot = 0; slot < kSlots; ++slot) {
      tui::FormField address{.row = slot, .col = 19, .value = &texts[slot], .mask = std::string(25, 'T')};
      if (slot == 0) {
        address.validate = [&session, &work](std::string& text) {
          if (!checkNotEmpty(session, text)) return false;
          FidoAddress probe = work[0];
          std::string copy = text;
          parseFormAddress(copy, probe.zone, probe.net, probe.node, probe.point);
          if (probe.zone != 0) return true;
          showError(session, "Zone cannot be 0");
          text.clear();
          return false;
        };
      }
      form.field(std::move(address), kHelp);
      form.field({.row = slot, .col = 48, .value = &boards[slot], .mask = "###", .numeric = true,
                  .validate = [&session](std::string& text) { return checkBoardNumber(session, text); }},
                 kHelp);
    }
    form.run();
  }
  for (int slot = 0; slot < kSlots; ++slot) {
    FidoAddress& address = work[slot];
    parseFormAddress(texts[slot], address.zone, address.net, address.node, address.point);
    config.netmailBoards[slot] = static_cast<uint8_t>(std::min<unsigned long>(fieldNumber(boards[slot]), kHighestBoard));
  }
  // Close up: used slots move to the front in their order, each with its board.
  std::array<FidoAddress, kSlots> closed{};
  std::array<uint8_t, kSlots> closedBoards{};
  size_t used = 0;
  for (int slot = 0; slot < kSlots; ++slot) {
    if (work[slot].zone == 0) continue;
    closed[used] = work[slot];
    closedBoards[used] = config.netmailBoards[slot];
    ++used;
  }
  config.netmailBoards = closedBoards;
  if (closed != config.addresses) {
    config.addresses = closed;
    session.addressesChanged = true;
  }
}

}  // namespace orv::editor

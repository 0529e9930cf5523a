/*
 * Edits one node through a form of five text fields, with F1 to F4 opening pick lists for status,
 * program, capability and capability handling. Pick-list choices go at once into the copy `work`
 * and redraw their row, while the text fields are edited in NodeTexts strings. Only when the form
 * ends without Esc, and the address parses and no other node has it, are the texts copied into
 * `work` and `work` into `node`. Esc asks whether to discard or go back into the form.
 */
#include "editor/node_form.h"

#include <string>
#include <vector>

#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/form_address.h"
#include "editor/key_help.h"
#include "editor/node_view.h"
#include "editor/prompts.h"
#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "tui/form.h"
#include "tui/keys.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// Held outside the form because every field keeps a pointer to one of these strings.
struct NodeTexts {
  std::string address, password, groups, direct, remote;
};

// Gives the text for the one-character "Y" mask fields.
std::string yesNo(const NodeRecord& node, std::uint8_t flag) { return (node.nodeFlags & flag) != 0 ? "Y" : "N"; }

// The bit operations give an int, so the result is cast back to the byte. For example, flags 0x05
// with flag 0x04 turned off gives 0x01.
void setFlag(NodeRecord& node, std::uint8_t flag, bool on) {
  node.nodeFlags = static_cast<std::uint8_t>(on ? node.nodeFlags | flag : node.nodeFlags & ~flag);
}

// The compression programs up to the first empty one, at most ten, then "No compression".
std::vector<std::string> programChoices(const ConfigRecord& config) {
  // The programs keep their place in config.packers, so the index of a choice is the packer
  // number, and the one after the last program stands for noCompression.
  std::vector<std::string> choices;
  for (const auto& packer : config.packers) {
    std::string command = fieldText(packer);
    if (isBlank(command)) break;
    choices.push_back(command);
  }
  choices.push_back("No compression");
  return choices;
}

void showFormKeys(EditorSession& session) {
  showKeyHelp(session, {{"F1 ", "Status  "},
                        {"F2 ", "Program  "},
                        {"F3 ", "Capability  "},
                        {"F4 ", "Cap Handling  "},
                        {"F10 ", "Save  "},
                        {"Esc ", "Abort  "}});
}

// Each case stores a choice only when the list returns one (chosen >= 0), then redraws just the
// row it changed. A status above nodeStatus::crash opens the list on its first entry.
void pickFromList(EditorSession& session, Window& window, NodeRecord& work, int key) {
  switch (key) {
    case KeyF1: {
      int chosen = pickFromList(session, {.top = 12, .left = 57, .bottom = 16, .right = 66}, {"Normal", "Hold", "Crash"},
                        work.status <= nodeStatus::crash ? work.status : 0);
      if (chosen >= 0) work.status = static_cast<std::uint8_t>(chosen);
      drawNodeStatus(session, window, work);
      break;
    }
    case KeyF2: {
      std::vector<std::string> choices = programChoices(session.config);
      int last = static_cast<int>(choices.size()) - 1;
      // With three programs, `last` is 3: noCompression opens on 3, packer 1 on 1, and packer 5,
      // which is not listed, on 0.
      int initial = work.packer == noCompression ? last : (work.packer < last ? work.packer : 0);
      int chosen = pickFromList(session, {.top = 9, .left = 40}, choices, initial);
      // Esc keeps the program the node had.
      if (chosen >= 0) work.packer = chosen == last ? noCompression : static_cast<std::uint8_t>(chosen);
      drawNodeProgram(session, window, work);
      break;
    }
    case KeyF3: {
      // Only capability 1 opens on "Type 2+". Either choice stores 0 or 1.
      int chosen = pickFromList(session, {.top = 10, .left = 40, .bottom = 13}, {"\"Stone Age\"", "Type 2+"}, work.capability == 1 ? 1 : 0);
      if (chosen >= 0) work.capability = static_cast<std::uint16_t>(chosen);
      drawNodeCapability(session, window, work);
      break;
    }
    case KeyF4: {
      bool autoDetect = (work.nodeFlags & nodeFlag::autoCapability) != 0;
      int chosen = pickFromList(session, {.top = 10, .left = 40, .bottom = 13}, {"Auto", "Force"}, autoDetect ? 0 : 1);
      // Choosing "Auto" (index 0) sets autoCapability, and "Force" clears it.
      if (chosen >= 0) setFlag(work, nodeFlag::autoCapability, chosen == 0);
      drawNodeCapabilityHandling(session, window, work);
      break;
    }
    default: break;
  }
}

}  // namespace

// The copy parsed into is seeded from `own`, or from zone and net of config.addresses[0] with node
// and point 0 when `own` is unused. A failed parse returns a default FidoAddress, which callers
// test with used().
FidoAddress typedNodeAddress(const ConfigRecord& config, std::string text, const FidoAddress& own) {
  FidoAddress address = own;
  if (!address.used()) address = {config.addresses[0].zone, config.addresses[0].net, 0, 0};
  if (!parseFormAddress(text, address.zone, address.net, address.node, address.point)) return {};
  return address;
}

void editNode(EditorSession& session, Window& window, NodeList& nodes, NodeList::Iterator self, NodeRecord& node) {
  // Set before the form runs, so the manager writes the file on leaving even when this edit is
  // discarded.
  nodes.modified = true;
  // Pick lists change `work`, never `node`, so a discard leaves `node` as it was.
  NodeRecord work = node;
  NodeTexts texts{formatAddress(node.address), fieldText(node.password), fieldText(node.groups),
                  yesNo(node, nodeFlag::direct), yesNo(node, nodeFlag::remoteMaintenance)};
  Form form(session.desktop, window, session.attrs->field, session.attrs->editedField);
  form.setValidateOnEscape(false);
  // Every field sits at column 16, where node_view draws the values, so the form lies over the
  // shown node. Input is upper-cased, and a field that cannot be added is fatal.
  auto field = [&](int row, std::string& value, std::string mask, bool concealed = false) {
    FormField layout{.row = row, .col = 16, .value = &value, .mask = std::move(mask), .conversion = CaseConversion::Upper};
    layout.concealed = concealed;
    if (!form.addField(std::move(layout))) kitFailure(session.desktop);
  };
  field(1, texts.address, std::string(23, '?'));
  field(2, texts.password, std::string(20, '?'), true);
  field(3, texts.groups, std::string(26, 'A'));
  field(4, texts.direct, "Y");
  field(5, texts.remote, "Y");
  // After a pick list the form keys are shown again. The page keys are claimed here so they do not
  // reach the form.
  form.setKeyHook([&](int key) {
    switch (key) {
      case KeyF1:
      case KeyF2:
      case KeyF3:
      case KeyF4:
        pickFromList(session, window, work, key);
        showFormKeys(session);
        return HookResult::Handled;
      case KeyPgUp:
      case KeyPgDn:
      case KeyCtrlPgUp:
      case KeyCtrlPgDn: return HookResult::Handled;
      default: return HookResult::NotHandled;
    }
  });

  // Keeps the cursor's field across rounds, so going back after Esc, or after an error, resumes
  // where the user was.
  int startField = 0;
  for (;;) {
    showFormKeys(session);
    int key = form.run(startField);
    startField = form.currentField();
    if (key == KeyTimeout) kitFailure(session.desktop);
    if (key == KeyEsc) {
      if (askDiscardOrRedo(session)) break;
      continue;
    }
    // Read on top of the address the node had when the form opened, not on top of `work`.
    FidoAddress address = typedNodeAddress(session.config, texts.address, node.address);
    if (!address.used()) {
      // Nothing usable typed: the address is cleared and has to be given.
      work.address = {};
      texts.address = formatAddress(work.address);
      form.redrawField(0);
      startField = 0;
      continue;
    }
    // The check runs only when the address changed. With `self` at end(), as for a new node, every
    // entry is compared.
    if (address != node.address && nodes.findAddress(address, self) != nodes.end()) {
      showError(session, "Node number already defined!");
      continue;
    }
    work.address = address;
    // Password and groups are trimmed before they go into their fixed fields.
    setFieldText(work.password, trimmed(texts.password));
    setFieldText(work.groups, trimmed(texts.groups));
    setFlag(work, nodeFlag::remoteMaintenance, texts.remote == "Y");
    setFlag(work, nodeFlag::direct, texts.direct == "Y");
    node = work;
    break;
  }
  // Runs on both the accept and the discard path. drawNode then repaints every row over the form's
  // text and blanks the [Auto-Added] tag.
  node.nodeFlags &= static_cast<std::uint8_t>(~nodeFlag::autoAdded);
  drawNode(session, window, node);
}

}  // namespace orv::editor

/*
 * Builds the pick lists the area form opens. The address lists come from ownAddressTexts, so a
 * position in the list plus one is the 1-based address number a record stores; the board list
 * comes from freeBoards. Both address pickers refuse to open while the first configured address
 * has zero zone and zero net.
 */
#include "editor/area_pickers.h"

#include <algorithm>

#include "editor/area_view.h"
#include "editor/dialogs.h"
#include "editor/fatal.h"
#include "editor/key_help.h"
#include "editor/prompts.h"
#include "foundation/format.h"
#include "tui/keys.h"
#include "tui/pick_list.h"

namespace orv::editor {

using namespace orv::tui;

namespace {

// Highest board offered; the taken table below has one slot for each board from 0 up to it.
constexpr int kMaxBoard = 200;

bool hasPrimaryAddress(const ConfigRecord& config) { return config.addresses[0].zone != 0 || config.addresses[0].net != 0; }

}  // namespace

std::optional<std::uint8_t> pickOriginAka(EditorSession& session, std::uint8_t current) {
  if (!hasPrimaryAddress(session.config)) return std::nullopt;
  std::vector<std::string> addresses = ownAddressTexts(session.config);
  if (addresses.empty()) return std::nullopt;
  showKeyHelp(session, {{"", "Origin Address:  "}, {"Enter ", "Select  "}, {"Esc ", "Abort  "}});
  // An origin of 0 preselects the first address; a pick at index 2 returns address number 3.
  int chosen = pickFromList(session, {.top = 5, .left = 40}, addresses, current > 0 ? current - 1 : 0);
  if (chosen < 0) return std::nullopt;
  return static_cast<std::uint8_t>(chosen + 1);
}

std::optional<std::array<std::uint8_t, 16>> pickSeenBys(EditorSession& session, const std::array<std::uint8_t, 16>& current) {
  if (!hasPrimaryAddress(session.config)) return std::nullopt;
  std::vector<std::string> addresses = ownAddressTexts(session.config);
  if (addresses.empty()) return std::nullopt;
  std::vector<bool> checked(addresses.size(), false);
  for (std::uint8_t number : current) {
    if (number == 0) break;
    // Numbers beyond the addresses now configured are left unchecked, so closing the list drops
    // them.
    if (number <= checked.size()) checked[number - 1u] = true;
  }
  showKeyHelp(session, {{"", "SEEN-BY Addresses:  "}, {"Enter ", "Select  "}, {"F10 ", "Finish  "}});
  ListSpec layout{.top = 3, .left = 40, .borderAttr = session.attrs->promptBorder, .bodyAttr = session.attrs->promptBody,
                  .barAttr = session.attrs->selectionBar};
  if (checkList(session.desktop, layout, addresses, checked) == KeyTimeout) kitFailure(session.desktop);
  std::array<std::uint8_t, 16> result{};
  std::size_t used = 0;
  // Checked positions are collected in ascending order, at most 16, and the rest stay 0: with
  // addresses 2 and 4 checked the result is {2, 4, 0, ...}.
  for (std::size_t i = 0; i < checked.size() && used < result.size(); ++i) {
    if (checked[i]) result[used++] = static_cast<std::uint8_t>(i + 1);
  }
  // With nothing checked, the primary address, number 1, stands alone.
  if (used == 0) result[0] = 1;
  return result;
}

std::vector<std::uint8_t> freeBoards(const ConfigRecord& config, const AreaList& areas, AreaList::Iterator self,
                                     std::uint8_t own) {
  std::array<bool, kMaxBoard + 1> taken{};
  for (std::uint8_t board : config.netmailBoards) {
    if (board != 0 && board <= kMaxBoard) taken[board] = true;
  }
  if (config.badBoard != 0 && config.badBoard <= kMaxBoard) taken[config.badBoard] = true;
  if (config.dupeBoard != 0 && config.dupeBoard <= kMaxBoard) taken[config.dupeBoard] = true;
  for (auto it = areas.entries().begin(); it != areas.entries().end(); ++it) {
    // When a new area is being added, self is end(), so every area in the list counts.
    if (it == AreaList::Entries::const_iterator(self)) continue;
    std::uint8_t board = it->record.board;
    // Other areas do not mark a board equal to own, so the area's present board stays in the list
    // unless the configuration reserves it.
    if (board != own && board <= kMaxBoard) taken[board] = true;
  }
  std::vector<std::uint8_t> boards;
  for (int board = 0; board <= kMaxBoard; ++board) {
    if (!taken[static_cast<std::size_t>(board)]) boards.push_back(static_cast<std::uint8_t>(board));
  }
  return boards;
}

std::optional<std::uint8_t> pickBoard(EditorSession& session, AreaList& areas, AreaList::Iterator self, std::uint8_t own) {
  std::vector<std::uint8_t> boards = freeBoards(session.config, areas, self, own);
  std::vector<std::string> lines;
  for (std::uint8_t board : boards) lines.push_back(strprintf("%u", unsigned{board}));
  auto at = std::find(boards.begin(), boards.end(), own);
  // The cursor starts on own, or on the first free board when own is not listed: with free boards
  // 0, 3, 4, 7 and own 4, it starts at row 2.
  int initial = at == boards.end() ? 0 : static_cast<int>(at - boards.begin());
  showKeyHelp(session, {{"", "  Select a board number from the list"}});
  // The list ends above the status line, which stays visible.
  int chosen = pickFromList(session, {.top = 3, .left = 45, .bottom = 21}, lines, initial);
  if (chosen < 0) return std::nullopt;
  // The picked row indexes boards, whose order matches the lines shown.
  return boards[static_cast<std::size_t>(chosen)];
}

}  // namespace orv::editor

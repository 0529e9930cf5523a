/*
 * Draws one area record into the manager's window at fixed rows and columns that line up with the
 * labels drawAreaLabels prints. Each value is blanked to its field width before printing, and each
 * address row is cleared first, so drawing one area over another leaves nothing of the previous
 * one. Address numbers in a record are 1-based indexes into the configuration's address table,
 * turned into addresses by akaAddress.
 */
#include "editor/area_view.h"

#include "foundation/addresses.h"
#include "foundation/bytes.h"
#include "foundation/format.h"

namespace orv::editor {

namespace {

constexpr int kListCol = 13;
// Characters per address line: with 12-character items such as "1:234/567.0 " four fit, since a
// fifth would make 60.
constexpr std::size_t kListWidth = 50;
constexpr int kSeenByRow = 10, kSeenByRows = 2;
constexpr int kExportRow = 13, kExportRows = 3;
// At most this many exports are taken, and the three export rows can cut the list further.
constexpr std::size_t kExportsShown = 16;

void value(const EditorSession& session, tui::Window& window, int row, int col, int width, const std::string& text) {
  // Blanking the whole width first erases a longer value drawn for the previous area.
  window.fill(row, col, width, ' ', session.attrs->field);
  window.print(row, col, text.substr(0, static_cast<std::size_t>(width)), session.attrs->field);
}

std::string yesNo(const AreaRecord& record, std::uint8_t flag) { return (record.areaFlags & flag) != 0 ? "Y" : "N"; }

void drawAddressRows(const EditorSession& session, tui::Window& window, int firstRow, int rows,
                     const std::vector<FidoAddress>& addresses) {
  std::vector<std::string> lines = addressLines(addresses, kListWidth);
  for (int row = 0; row < rows; ++row) {
    window.clearToEndOfLine(firstRow + row, kListCol);
    // Rows past the last line stay cleared; lines past the last row are not shown.
    if (row < static_cast<int>(lines.size())) window.print(firstRow + row, kListCol, lines[static_cast<std::size_t>(row)], session.attrs->field);
  }
}

}  // namespace

FidoAddress akaAddress(const ConfigRecord& config, std::uint8_t number) {
  // A number out of range, including 0, gives an empty, value-initialized address.
  if (number == 0 || number > config.addresses.size()) return {};
  return config.addresses[number - 1u];
}

std::vector<std::string> ownAddressTexts(const ConfigRecord& config) {
  std::vector<std::string> texts;
  for (const FidoAddress& address : config.addresses) {
    // The list stops at the first unused address, so position plus one stays equal to the address
    // number.
    if (!address.used()) break;
    texts.push_back(formatAddress(address));
  }
  return texts;
}

std::vector<std::string> addressLines(const std::vector<FidoAddress>& addresses, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (const FidoAddress& address : addresses) {
    std::string item = formatAddress(address) + " ";
    // A break comes only when something is already on the line, so an item wider than width still
    // gets a line of its own rather than being split.
    if (!line.empty() && line.size() + item.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += item;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void drawAreaLabels(const EditorSession& session, tui::Window& window) {
  uint8_t attr = session.attrs->fieldLabel;
  window.print(1, 1, "Area Name", attr);
  window.print(1, 56, "Active", attr);
  window.print(2, 1, "Comment", attr);
  window.print(3, 1, "Origin Line", attr);
  window.print(5, 1, "Board          Passthrough      Secure          # Days", attr);
  window.print(6, 1, "Group          Tiny-Seens       Keep-Seens      # Msgs", attr);
  window.print(8, 1, "Origin Address", attr);
  window.print(10, 1, "Seen-Bys", attr);
  window.print(13, 1, "Export List", attr);
}

void drawArea(const EditorSession& session, tui::Window& window, const AreaRecord& record) {
  using namespace area_width;
  value(session, window, 1, 13, name, fieldText(record.areaName));
  value(session, window, 1, 63, flag, yesNo(record, areaFlag::active));
  value(session, window, 2, 13, comment, fieldText(record.comment));
  value(session, window, 3, 13, originLine, fieldText(record.originLine));
  value(session, window, 5, 7, board, strprintf("%u", unsigned{record.board}));
  value(session, window, 5, 28, flag, yesNo(record, areaFlag::passthrough));
  value(session, window, 5, 44, flag, yesNo(record, areaFlag::secure));
  value(session, window, 5, 56, days, strprintf("%u", unsigned{record.keepDays}));
  // A group of 0 shows as a blank.
  value(session, window, 6, 7, group, std::string(1, record.group != 0 ? record.group : ' '));
  value(session, window, 6, 28, flag, yesNo(record, areaFlag::tinySeenBys));
  value(session, window, 6, 44, flag, yesNo(record, areaFlag::keepSeenBys));
  value(session, window, 6, 56, messages, strprintf("%u", unsigned{record.keepMessages}));
  drawOriginAddress(session, window, record);
  drawSeenBys(session, window, record);
  drawExports(session, window, record);
  // The label is cleared otherwise, so it does not linger from the previous area.
  if ((record.areaFlags & areaFlag::autoAdded) != 0) {
    window.print(16, 65, "[Auto-Added]", session.attrs->fieldLabel);
  } else {
    window.clearToEndOfLine(16, 65);
  }
}

void drawOriginAddress(const EditorSession& session, tui::Window& window, const AreaRecord& record) {
  // Origin 0 shows nothing; a number past the table shows the empty address.
  std::string text = record.originAka == 0 ? "" : formatAddress(akaAddress(session.config, record.originAka));
  window.clearToEndOfLine(8, 16);
  window.print(8, 16, text, session.attrs->field);
}

void drawSeenBys(const EditorSession& session, tui::Window& window, const AreaRecord& record) {
  std::vector<FidoAddress> addresses;
  for (std::uint8_t number : record.seenByAkas) {
    // The list of numbers ends at the first 0.
    if (number == 0) break;
    addresses.push_back(akaAddress(session.config, number));
  }
  drawAddressRows(session, window, kSeenByRow, kSeenByRows, addresses);
}

void drawExports(const EditorSession& session, tui::Window& window, const AreaRecord& record) {
  std::vector<FidoAddress> addresses;
  for (const FidoAddress& address : record.exports) {
    // An unused export ends the list, so exports after a gap are not drawn.
    if (!address.used() || addresses.size() == kExportsShown) break;
    addresses.push_back(address);
  }
  drawAddressRows(session, window, kExportRow, kExportRows, addresses);
}

}  // namespace orv::editor

// AREAS.BBS lists as orvconf imports them. The input is the file. Each area line gives an upper
// case name of at most 40 characters and at most 60 distinct, used addresses. Imported into a
// sample system with three areas, every question about a board or name in use answered "Skip",
// the area files afterwards hold the areas that were there, unchanged, and one record for each
// line whose board and name were still free, each within its record.
#include <algorithm>
#include <set>

#include "config/area_files.h"
#include "config/area_record.h"
#include "editor/areas_bbs_import.h"
#include "editor/areas_bbs_lines.h"
#include "editor/editor_session.h"
#include "foundation/bytes.h"
#include "foundation/text.h"
#include "support/fuzz_system.h"
#include "tui/desktop.h"
#include "tui/keys.h"
#include "tui/virtual_screen.h"

namespace {

using namespace orv;
using namespace orv::fuzz;

// Answers every conflict question with S and closes every other box with Esc.
class SkippingScreen : public tui::VirtualScreen {
 public:
  int readKey(int) override { return image().text().find("Overwrite data?") != std::string::npos ? int{'S'} : int{tui::KeyEsc}; }
};

std::string storedName(const std::string& name) { return name.substr(0, name.find('\0')); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text = asText(std::span(data, size));
  const FidoAddress primary{2, 280, 100, 0};
  std::vector<editor::AreasBbsLine> lines = editor::parseAreasBbs(text, primary);
  for (const editor::AreasBbsLine& line : lines) {
    if (line.kind != editor::AreasBbsLine::Kind::Area) continue;
    FUZZ_CHECK(!line.name.empty() && line.name.size() <= editor::kMaxAreaName);
    FUZZ_CHECK(line.name == upperCased(line.name));
    FUZZ_CHECK(line.exports.size() <= editor::kMaxExports);
    for (std::size_t i = 0; i < line.exports.size(); ++i) {
      FUZZ_CHECK(line.exports[i].used());
      FUZZ_CHECK(std::find(line.exports.begin() + static_cast<std::ptrdiff_t>(i) + 1, line.exports.end(),
                           line.exports[i]) == line.exports.end());
    }
  }

  FuzzSystem fuzz;
  const std::string dir = fuzz.system.configDir();
  std::vector<AreaRecord> before;
  ConfigRecord config = fuzz.system.config;
  FUZZ_CHECK(readAreaFiles(dir, config, before).ok());
  const std::string list = fuzz.system.dir.file("inbound/AREAS.BBS");
  writeFileBytes(list, std::span(data, size));

  SkippingScreen screen;
  tui::Desktop desktop(screen);
  editor::EditorSession session(desktop);
  session.config = fuzz.system.config;
  session.configDirectory = dir;
  editor::importAreasBbs(session, list);

  // What should have come in: each line whose board (when it has one) and name are free.
  std::set<std::string> names;
  std::set<unsigned> boards;
  for (const AreaRecord& area : before) {
    names.insert(upperCased(fieldText(area.areaName)));
    if (area.board != 0) boards.insert(area.board);
  }
  std::size_t expected = before.size();
  for (const editor::AreasBbsLine& line : lines) {
    if (line.kind != editor::AreasBbsLine::Kind::Area) continue;
    std::string name = storedName(line.name);
    if ((line.board != 0 && boards.count(line.board)) || names.count(name)) continue;
    names.insert(name);
    if (line.board != 0) boards.insert(line.board);
    ++expected;
  }

  std::vector<AreaRecord> after;
  FUZZ_CHECK(readAreaFiles(dir, config, after).ok());
  FUZZ_CHECK(after.size() == expected);
  for (const AreaRecord& area : before) {
    auto same = [&](const AreaRecord& other) { return encodeAreaRecord(other) == encodeAreaRecord(area); };
    FUZZ_CHECK(std::count_if(after.begin(), after.end(), same) == 1);
  }
  for (const AreaRecord& area : after) {
    FUZZ_CHECK(area.areaName.back() == '\0');
    FUZZ_CHECK(area.exportCount() <= editor::kMaxExports);
  }
  return 0;
}

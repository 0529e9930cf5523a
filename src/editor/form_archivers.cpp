// "Compression programs" and "Decompression programs": the archiver command lines, the
// first chosen per node, the second per kind of incoming bundle.
#include "editor/form_window.h"
#include "editor/general_forms.h"
#include "foundation/format.h"
#include "foundation/text.h"

namespace orv::editor {

// Copies the ten packer command lines into editable strings, runs the form over them, and writes
// them back once the form is over.
void runCompressionForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  std::array<std::string, 10> lines;
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = fieldText(config.packers[i]);
  {
    // The inner block limits the FormWindow's life, so its windows are closed before the edited
    // strings are written back to the record.
    FormWindow form(session, {6, 3, 20, 71, 5, 5, 18, 55, "[Compression Programs]"});
    for (int i = 0; i < 10; ++i) {
      form.label(1 + i, 1, strprintf("Program %u", static_cast<unsigned>(i + 1)));
      // Each field points into `lines`, which outlives the form. The mask of 30 '?' gives a
      // 30-character free-text field.
      form.field({.row = 1 + i, .col = 16, .value = &lines[static_cast<size_t>(i)], .mask = std::string(30, '?')},
                 "Specify compression program and its arguments");
    }
    form.run();
  }
  // The text is trimmed first. storeText writes only when the trimmed text differs from the stored
  // one, so an untouched entry keeps its loaded bytes.
  for (size_t i = 0; i < lines.size(); ++i) storeText(config.packers[i], trimmed(lines[i]));
}

void runDecompressionForm(EditorSession& session) {
  ConfigRecord& config = session.config;
  struct Kind {
    const char* label;
    size_t index;
    const char* help;
  };
  // The rows are listed in label order, while `index` picks the unpacker slot. For example "Lha"
  // on the third row edits unpackers[4], and "PkArc/PkPak" on the fifth row edits unpackers[2].
  static constexpr Kind kinds[] = {
      {"ARC", 0, "Specify program and arguments for mail compressed with Arc"},
      {"Arj", 1, "Specify program and arguments for mail compressed with Arj"},
      {"Lha", 4, "Specify program and arguments for mail compressed with Lha"},
      {"PAK", 6, "Specify program and arguments for mail compressed with Pak"},
      {"PkArc/PkPak", 2, "Specify program and arguments for mail compressed with PkArc/PkPak"},
      {"PkZip", 3, "Specify program and arguments for mail compressed with PkZip"},
      {"Zoo", 5, "Specify program and arguments for mail compressed with Zoo"},
      {"Unknown", 7, "Specify program and arguments for unknown compression method"},
  };
  std::array<std::string, 8> lines;
  for (size_t i = 0; i < lines.size(); ++i) lines[i] = fieldText(config.unpackers[i]);
  {
    FormWindow form(session, {6, 3, 20, 71, 5, 5, 16, 55, "[Decompression Programs]"});
    int row = 1;
    for (const Kind& kind : kinds) {
      form.label(row, 1, kind.label);
      form.field({.row = row, .col = 16, .value = &lines[kind.index], .mask = std::string(30, '?')}, kind.help);
      ++row;
    }
    form.run();
  }
  // Each slot is written back by its own index, so the display order of `kinds` does not affect
  // where text is stored.
  for (size_t i = 0; i < lines.size(); ++i) storeText(config.unpackers[i], lines[i]);
}

}  // namespace orv::editor

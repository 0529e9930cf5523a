#pragma once
// The keys of the configuration text: one per field of the records, named as the record
// layouts name them, in the order they are written. The writer and the reader of the text
// both go through these tables, so a field cannot be written in a form that is not read back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/area_record.h"
#include "config/config_record.h"
#include "config/node_record.h"
#include "editor/text_values.h"
#include "foundation/text.h"

namespace orv::editor::text {

template <class Record>
struct TextField {
  std::string key;
  std::function<std::string(const Record&)> format;
  std::function<Problem(std::string_view, Record&)> parse;
  // Counters the other programs keep: written as a comment, and on import taken from the
  // files as they are then, whatever the text says.
  bool keptFromFiles = false;
};

const std::vector<TextField<ConfigRecord>>& systemFields();
const std::vector<TextField<PackRoute>>& packRouteFields();
const std::vector<TextField<UplinkEntry>>& uplinkFields();
const std::vector<TextField<AreaRecord>>& areaFields();
const std::vector<TextField<NodeRecord>>& nodeFields();

// The field of the key (compared without regard to case), or nullptr.
template <class Record>
const TextField<Record>* findField(const std::vector<TextField<Record>>& fields, std::string_view key) {
  for (const auto& field : fields) {
    if (equalsNoCase(field.key, key)) return &field;
  }
  return nullptr;
}

}  // namespace orv::editor::text

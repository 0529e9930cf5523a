#pragma once
// The whole configuration (ORVEX.CF, ORVEX.AR/.AX, ORVEX.ND) as one text of "key = value" lines
// in sections: [system] with the fields of ORVEX.CF, one [packRoute] and one [uplink] per
// entry of its tables, one [area] per echo area in file order, one [node] per node in address
// order. "#" starts a comment. The keys are the names of the record fields (text_schema.h).
#include <string>
#include <string_view>
#include <vector>

#include "config/area_record.h"
#include "config/config_record.h"
#include "config/node_record.h"

namespace orv::editor {

struct ConfigurationSet {
  ConfigRecord config;
  std::vector<AreaRecord> areas;
  std::vector<NodeRecord> nodes;
};

// The text of the set; the nodes are written in address order, everything else as it stands.
std::string writeConfigurationText(const ConfigurationSet& set);

struct TextProblem {
  int line = 0;  // 1-based
  std::string reason;
};

struct ReadText {
  ConfigurationSet set;
  std::vector<TextProblem> problems;  // in line order; the set is only usable without any
};

// Reads the text whole and finds every problem in it. What the text leaves out keeps the values
// a new record has in orvconf: a fresh ORVEX.CF (`fdEnvironmentSet` chooses the mailer), a new
// area (with the default origin of [system]), a node of zeros. The nodes come out in address
// order.
ReadText readConfigurationText(std::string_view text, bool fdEnvironmentSet);

}  // namespace orv::editor

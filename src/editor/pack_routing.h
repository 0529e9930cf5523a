#pragma once
// "Pack routing": the 32 nodes through which mail is packed, each with up to 40 patterns of
// the nodes whose mail goes through it. The editor works on a copy that F10 puts back into
// the configuration record.
#include <string>

#include "config/config_record.h"
#include "editor/editor_session.h"

namespace orv::editor {

void runPackRouting(EditorSession& session);
// The routed-nodes window of one route; changes go straight into the route.
void editRoutedNodes(EditorSession& session, PackRoute& route);

// A typed pattern such as "2:250/All", "250/12", "5.1" or "All"; the zone and net the text
// leaves out are those of the primary address. An empty text gives an unused pattern.
RoutePattern parsePattern(const std::string& text, const FidoAddress& primary);
// The pattern written out: 2:All, 2:250/All, 2:250/12 or 2:250/12.3.
std::string formatPattern(const RoutePattern& pattern);
// The order patterns are kept in: by zone, net, node and point, each wildcard before the
// numbers it covers, unused patterns last.
bool patternBefore(const RoutePattern& a, const RoutePattern& b);

}  // namespace orv::editor

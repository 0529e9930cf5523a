#pragma once
// Whether a path names a file in the mailer's outbound directory. The file-attach messages of
// "ARCmail" name the bundles to send, but net mail also arrives from other systems: a path from
// such a message is only acted on (a bundle deleted by KILL, a packet added by orvout) when it
// lies in the outbound directory or one of its zone directories.
#include <string>

namespace orv {

// True when `path`, with symbolic links and "." and ".." resolved, lies inside the outbound
// directory `outbound` or one of its zone directories (the outbound name + ".XXX", the zone in
// three hexadecimal digits).
bool liesInOutbound(const std::string& path, const std::string& outbound);

}  // namespace orv

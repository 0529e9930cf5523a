#pragma once
// Whether a path names a file in the mailer's outbound directory: the one rule for every path
// the programs read from a file. The file-attach messages of "ARCmail" and the lines of flow
// files name the bundles to send, but net mail also arrives from other systems and other local
// users can write flow files: a path from either is only acted on (a bundle deleted by KILL,
// packed into by orvout) when it lies in the outbound directory or one of its zone directories.
#include <string>

namespace orv {

// True when `path`, with symbolic links and "." and ".." resolved, lies inside the outbound
// directory `outbound` or one of its zone directories (the outbound name + ".XXX", the zone in
// three hexadecimal digits), and is not itself a symbolic link.
bool liesInOutbound(const std::string& path, const std::string& outbound);

}  // namespace orv

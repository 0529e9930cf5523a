#pragma once
// Packet names are the moment of their creation, so a later packet may carry the name of one
// that is already in a bundle (two runs within one second, or the bundling of a run that ran
// short of space), and an archiver replaces a member of the same name: that mail would be lost.
// So each bundle's modification time (its stamp) is set to the newest packet name in it, and a
// packet whose name is not newer than the stamp is renamed to the next free name after it before
// it goes in. A bundle orvout did not stamp has the time of its last change, later still.
#include <cstdint>
#include <optional>
#include <string>

namespace orv {

// The moment a packet name NNNNNNNN.PKT stands for; nothing for a name of another form.
std::optional<std::uint32_t> packetMoment(const std::string& fileName);
// The bundle's stamp; nothing when the bundle does not exist yet.
std::optional<std::int64_t> bundleStamp(const std::string& bundle);
// The packet under a name newer than the stamp (renamed when needed, in the outbound directory);
// nothing, with an error line, when it cannot be renamed.
std::optional<std::string> packetNewerThan(const std::string& packet, std::optional<std::int64_t> stamp,
                                           const std::string& outboundDir);
// After the packet went in: the newer of the stamp before and the packet's name. A packet of a
// name of another form leaves the time the archiver gave the bundle.
void stampBundle(const std::string& bundle, std::optional<std::int64_t> before, const std::string& packet);

}  // namespace orv

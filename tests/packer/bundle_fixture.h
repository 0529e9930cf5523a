#pragma once
// A sample system for the bundling phase: finished packets written straight into the outbound
// directory, and a stand-in archiver (a small shell script) that notes its arguments, appends
// the packet to the bundle and deletes the packet, as an archiver with a move option does.
#include <optional>
#include <string>
#include <vector>

#include "packer/packer_fixture.h"

namespace orv {

class BundleSystem : public PackerSystem {
 public:
  enum class Mailer { flowFiles, attachMessages };
  explicit BundleSystem(Mailer mailer = Mailer::flowFiles);

  // The stand-in archiver; `packers[0]` is it with the options "-a  -b".
  std::string archiver() const { return dir.file("arc"); }
  // One line per run of the archiver: its arguments after the program name, each ended by '|'.
  std::string archiverCalls() const;

  // A finished packet (header and end bytes) from origin to destination.
  std::vector<std::uint8_t> writePacket(const std::string& name, const FidoAddress& origin,
                                        const FidoAddress& destination) const;
  std::string outbound(const std::string& name) const { return outboundDir() + "/" + name; }
};

// Sets an environment variable for the life of the object (nullopt: unset), then restores it.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace orv

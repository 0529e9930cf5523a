/*
 * Builds a sample packer system whose first packer is a logging shell script, writes finished
 * packets into its outbound, and provides a guard that sets or unsets an environment variable and
 * restores its earlier state when destroyed.
 */
#include "packer/bundle_fixture.h"

#include <stdlib.h>
#include <sys/stat.h>

#include "foundation/bytes.h"

namespace orv {

BundleSystem::BundleSystem(Mailer mailer) {
  // The script appends its arguments to calls, then takes the last argument as the packet and the
  // one before it as the bundle.
  dir.writeFile("arc",
                "#!/bin/sh\n"
                "for a; do printf '%s|' \"$a\"; done >> \"$(dirname \"$0\")/calls\"\n"
                "echo >> \"$(dirname \"$0\")/calls\"\n"
                "for a; do bundle=$packet; packet=$a; done\n"
                "cat \"$packet\" >> \"$bundle\" && rm \"$packet\"\n");
  chmod(archiver().c_str(), 0755);
  // Two blanks between the options check that empty pieces are dropped when the command is split.
  setFieldText(config.packers[0], archiver() + " -a  -b");
  if (mailer == Mailer::flowFiles)
    config.optionsA |= options::binkleyEnvironment;
  else
    config.optionsA &= static_cast<std::uint8_t>(~options::binkleyEnvironment);
  config.optionsB = 0;  // delete sent files ('^', KFS) unless a test asks otherwise
  writeConfig();
}

std::string BundleSystem::archiverCalls() const {
  return dir.exists("calls") ? dir.readFile("calls") : "";
}

std::vector<std::uint8_t> BundleSystem::writePacket(const std::string& name, const FidoAddress& origin,
                                                    const FidoAddress& destination) const {
  auto bytes = concat({expectedHeader(origin, destination, 2025, 11, 12, 15, 0, 0), {0, 0}});
  dir.writeFile("outbound/" + name, bytes);
  return bytes;
}

ScopedEnv::ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
  // The value is copied before setenv runs, since the pointer getenv returned need not stay valid
  // after it.
  if (const char* old = getenv(name)) saved_ = old;
  if (value)
    setenv(name, value->c_str(), 1);
  else
    unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
  if (saved_)
    setenv(name_.c_str(), saved_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace orv

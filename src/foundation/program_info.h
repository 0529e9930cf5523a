#pragma once
// What every program answers before it reads any configuration: --help and --version.
#include <string>
#include <vector>

namespace orv {

// The version the three programs print; the same numbers they stamp into ORVEX.CF.
constexpr unsigned programVersionMajor = 1;
constexpr unsigned programVersionMinor = 21;

enum class InfoRequest { none, help, version };

// "--help" or "--version" among the arguments (the program name not included); "-h" counts as
// "--help" only where the program gives that letter no other meaning.
InfoRequest infoRequest(const std::vector<std::string>& arguments, bool shortHelp);

// "orvtools 1.21 (ORVEX tools)\n" for --version.
std::string versionText(const char* programName);

}  // namespace orv

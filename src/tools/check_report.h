#pragma once
// What CHECK finds, one finding per fault: the part of the system it concerns, where it is (a
// file, and the record when there is one), what is wrong and what repairs it. The checks add
// findings; the command prints them, one line each, and the counts.
#include <array>
#include <string>
#include <vector>

namespace orv {

enum class CheckPart { configuration, messageBase, netmail, outbound };
inline constexpr std::size_t checkPartCount = 4;

struct Finding {
  CheckPart part;
  std::string where;   // "/fido/msgbase/MSGIDX.BBS record 5"
  std::string what;    // "message 7, the header says 8"
  std::string repair;  // "orvtools INDEX"
};

class CheckReport {
 public:
  void add(CheckPart part, std::string where, std::string what, std::string repair);
  const std::vector<Finding>& findings() const { return findings_; }
  unsigned count(CheckPart part) const { return counts_[static_cast<std::size_t>(part)]; }

 private:
  std::vector<Finding> findings_;
  std::array<unsigned, checkPartCount> counts_{};
};

// "   where: what -> repair\n"
std::string findingLine(const Finding& finding);
// "   3 findings: configuration 1, message base 2, net mail 0, outbound 0\n"
std::string closingLine(const CheckReport& report);

// "record 5" style places.
std::string recordOf(const std::string& file, unsigned long recordNumber);

// Repairs named in several checks.
inline constexpr const char* repairWithOrvconf = "orvconf";
inline constexpr const char* repairWithIndex = "orvtools INDEX";
inline constexpr const char* repairWithPack = "orvtools PACK";
inline constexpr const char* repairWithLink = "orvtools LINK";
inline constexpr const char* repairWithOrvout = "orvout";

}  // namespace orv

#pragma once
// ORVEX.CF: the whole system configuration as one fixed record of 14620 bytes.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/fido_address.h"

namespace orv {

struct DomainEntry {
  std::array<char, 21> name{};
  std::uint16_t zone = 0;
  static constexpr std::size_t size = 23;
};

struct RoutePattern {
  std::uint16_t zone = 0, net = 0, node = 0, point = 0;
  std::uint8_t flags = 0;  // bit 0 every net, bit 1 every node, bit 2 no point given
  static constexpr std::size_t size = 9;
  static constexpr std::uint8_t allNets = 0x01, allNodes = 0x02, wholeNode = 0x04;
};

struct PackRoute {
  FidoAddress via;
  std::array<RoutePattern, 40> routed{};
  static constexpr std::size_t size = 368;
};

struct UplinkEntry {
  std::array<char, 14> areasFile{};
  std::array<char, 10> robotName{};
  std::array<char, 21> password{};
  FidoAddress address;
  static constexpr std::size_t size = 53;
};

struct ConfigRecord {
  std::uint8_t versionMajor = 0;
  std::uint8_t versionMinor = 0;
  std::array<char, 37> sysopName{};
  std::array<FidoAddress, 16> addresses{};
  std::array<DomainEntry, 30> domains{};
  std::array<std::uint8_t, 16> netmailBoards{};
  std::array<std::uint8_t, 10> productCodes{};
  std::array<std::uint8_t, 6> unused883{};
  std::array<char, 80> netmailPath{};
  std::array<char, 80> inboundPath{};
  std::array<char, 80> outboundPath{};
  std::array<char, 80> messageBasePath{};
  std::array<std::uint8_t, 80> unused1209{};
  std::array<char, 80> logFileName{};
  std::array<std::uint8_t, 80> unused1369{};
  std::uint32_t statsResetTime = 0;
  std::uint16_t packResetCounter = 0;
  std::uint16_t maxPacketSize = 0;
  std::uint16_t dupeRecords = 0;
  std::uint16_t msgidCounter = 0;
  std::uint8_t badBoard = 0;
  std::uint8_t dupeBoard = 0;
  std::uint8_t logFormat = 0;
  std::uint8_t optionsA = 0;
  std::uint8_t optionsB = 0;
  std::uint16_t replyDays = 0;
  std::array<char, 14> replyTextFile{};
  std::array<char, 63> defaultOrigin{};
  std::array<std::uint8_t, 1> unused1545{};
  std::array<char, 14> ambrelHelpFile{};
  std::array<char, 14> autoAddedLog{};
  std::array<std::array<char, 40>, 10> packers{};
  std::array<std::array<char, 40>, 8> unpackers{};
  std::array<PackRoute, 32> packRoutes{};
  std::array<UplinkEntry, 10> uplinks{};
  std::array<std::uint8_t, 20> unused14600{};

  static constexpr std::size_t size = 14620;
  static constexpr std::uint8_t currentMajor = 1;
  static constexpr std::uint8_t currentMinor = 21;
};

// optionsA and optionsB bits.
namespace options {
constexpr std::uint8_t sendReturnReceipt = 0x01;
constexpr std::uint8_t checkBadBoard = 0x02;
constexpr std::uint8_t arcmail06Names = 0x04;
constexpr std::uint8_t binkleyEnvironment = 0x08;
constexpr std::uint8_t autoAddAreas = 0x20;
constexpr std::uint8_t forwardForOthers = 0x40;

constexpr std::uint8_t singleBundleExtract = 0x01;
constexpr std::uint8_t truncateSentMail = 0x02;
constexpr std::uint8_t keepAmbrelReceipt = 0x04;
constexpr std::uint8_t allowRescanRequest = 0x08;
constexpr std::uint8_t swapEms = 0x20;
constexpr std::uint8_t swapExtended = 0x40;
}  // namespace options

// Decodes exactly ConfigRecord::size bytes (the caller checks the length).
ConfigRecord decodeConfigRecord(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> encodeConfigRecord(const ConfigRecord& record);

RoutePattern readRoutePattern(ByteReader& in);
void writeRoutePattern(ByteWriter& out, const RoutePattern& pattern);

// The record of a system that has no ORVEX.CF yet.
ConfigRecord freshConfigRecord(bool fdEnvironmentSet);
// A stored record is refused only when its major number is not 1 and its minor number is
// below 19; a major number of 1 is accepted whatever its minor number.
bool configVersionAccepted(const ConfigRecord& record);
// Brings an accepted record up to date: records of minor number 20 get the fresh product codes.
void upgradeConfigRecord(ConfigRecord& record);
// The product codes of a fresh record: 1A, 29, 35, 3F and six zeros.
constexpr std::array<std::uint8_t, 10> freshProductCodes{0x1A, 0x29, 0x35, 0x3F, 0, 0, 0, 0, 0, 0};
// Every writer stamps the record with the current format version 1.21.
void stampCurrentVersion(ConfigRecord& record);

}  // namespace orv

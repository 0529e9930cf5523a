#pragma once
// A sample system ready for orvout: bad-message board set, *.MSG files written from a short
// description, orvout run in-process, and the outbound directory read back. Expected packets
// are built here byte by byte from the packet layout, independently of the writer under test.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/fido_address.h"
#include "foundation/netmail_file.h"
#include "support/sample_system.h"

namespace orv {

struct NetmailFields {
  std::string from = "Joe Sysop";
  std::string to = "Jane Point";
  std::string subject = "Hello";
  std::string date = "12 Dec 25  16:00:00";
  std::uint16_t origNet = 280, origNode = 100, destNet = 280, destNode = 1;
  std::uint16_t attribute = 0x0101;  // Private, Local
  std::string text = "Hello there\r";
};

// The sample configuration's archiver (Arc.Exe) is not installed: every packet a run finishes
// stays in the outbound as *.PKT for the test to read, and the run ends with the status of a
// failed archiver.
constexpr int packetsWaitStatus = 251;

// The bytes of a *.MSG file with these fields: header, text, NUL.
std::vector<std::uint8_t> netmailBytes(const NetmailFields& fields);

class PackerSystem : public SampleSystem {
 public:
  PackerSystem();
  void writeMsg(unsigned number, const NetmailFields& fields) const;
  std::string msgPath(unsigned number) const;
  RunResult orvout(const std::vector<std::string>& args = {}) const;
  // Names of the files in the outbound directory, sorted, but for the run lock's file.
  std::vector<std::string> outboundNames() const;
  std::vector<std::uint8_t> outboundBytes(const std::string& name) const;
};

// The *.MSG files a tosser wrote into a directory, in name order: header and text (up to the
// first NUL). A file shorter than a header is a test failure.
struct TossedMessage {
  StoredMessageHeader header;
  std::string text;
};
std::vector<TossedMessage> readTossedMessages(const std::string& directory);

// "%08X" of the moment: the base name of a packet created then.
std::string packetBaseName(std::time_t moment);

// The 58-byte header orvout writes, laid out field by field.
std::vector<std::uint8_t> expectedHeader(const FidoAddress& origin, const FidoAddress& destination, std::uint16_t year,
                                         std::uint16_t month, std::uint16_t day, std::uint16_t hour,
                                         std::uint16_t minute, std::uint16_t second);
// One packed message: type 2, the header numbers, the 20-byte date, the three strings, the text.
std::vector<std::uint8_t> expectedMessage(const NetmailFields& fields, std::uint16_t destNet, std::uint16_t destNode,
                                          std::uint16_t attribute, const std::string& date);
std::vector<std::uint8_t> concat(std::initializer_list<std::vector<std::uint8_t>> parts);

}  // namespace orv

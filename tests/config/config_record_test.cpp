/*
 * Checks the fixed binary layout of ConfigRecord through encodeConfigRecord() and
 * decodeConfigRecord(). It covers where each field sits, that numbers are little-endian, and that
 * decoding then encoding returns any byte sequence unchanged. It also checks the values
 * freshConfigRecord() sets and which version pairs configVersionAccepted() takes. Finally it
 * checks what upgradeConfigRecord() and stampCurrentVersion() change. Records are built through
 * plain struct members and compared as encoded bytes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "config/config_record.h"
#include "foundation/bytes.h"

namespace orv {
namespace {

// Sets every byte of a text or byte field to the non-zero 0x5A, so the field stands out against
// the zero bytes around it.
template <typename Array>
void fillBytes(Array& field) {
  for (auto& byte : field) byte = static_cast<typename Array::value_type>(0x5A);
}

// All four 16-bit parts become 0xFFFF, so both bytes of each are non-zero.
void fillAddress(FidoAddress& a) { a = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}; }

// From the sizes and the strides found below: 128 bytes of addresses at 8 each make 16, 11776
// bytes of pack routes at 368 each make 32, and 530 bytes of uplinks at 53 each make 10.
TEST(ConfigRecord, EveryFieldSitsAtItsOffset) {
  struct Field {
    const char* name;
    std::size_t offset, size;
    std::function<void(ConfigRecord&)> set;
  } fields[] = {
      {"versionMajor", 0, 1, [](ConfigRecord& r) { r.versionMajor = 0xFF; }},
      {"versionMinor", 1, 1, [](ConfigRecord& r) { r.versionMinor = 0xFF; }},
      {"sysopName", 2, 37, [](ConfigRecord& r) { fillBytes(r.sysopName); }},
      {"addresses", 39, 128, [](ConfigRecord& r) { for (auto& a : r.addresses) fillAddress(a); }},
      {"domains", 167, 690, [](ConfigRecord& r) { for (auto& d : r.domains) { fillBytes(d.name); d.zone = 0xFFFF; } }},
      {"netmailBoards", 857, 16, [](ConfigRecord& r) { fillBytes(r.netmailBoards); }},
      {"productCodes", 873, 10, [](ConfigRecord& r) { fillBytes(r.productCodes); }},
      {"unused883", 883, 6, [](ConfigRecord& r) { fillBytes(r.unused883); }},
      {"netmailPath", 889, 80, [](ConfigRecord& r) { fillBytes(r.netmailPath); }},
      {"inboundPath", 969, 80, [](ConfigRecord& r) { fillBytes(r.inboundPath); }},
      {"outboundPath", 1049, 80, [](ConfigRecord& r) { fillBytes(r.outboundPath); }},
      {"messageBasePath", 1129, 80, [](ConfigRecord& r) { fillBytes(r.messageBasePath); }},
      {"unused1209", 1209, 80, [](ConfigRecord& r) { fillBytes(r.unused1209); }},
      {"logFileName", 1289, 80, [](ConfigRecord& r) { fillBytes(r.logFileName); }},
      {"unused1369", 1369, 80, [](ConfigRecord& r) { fillBytes(r.unused1369); }},
      {"statsResetTime", 1449, 4, [](ConfigRecord& r) { r.statsResetTime = 0xFFFFFFFF; }},
      {"packResetCounter", 1453, 2, [](ConfigRecord& r) { r.packResetCounter = 0xFFFF; }},
      {"maxPacketSize", 1455, 2, [](ConfigRecord& r) { r.maxPacketSize = 0xFFFF; }},
      {"dupeRecords", 1457, 2, [](ConfigRecord& r) { r.dupeRecords = 0xFFFF; }},
      {"msgidCounter", 1459, 2, [](ConfigRecord& r) { r.msgidCounter = 0xFFFF; }},
      {"badBoard", 1461, 1, [](ConfigRecord& r) { r.badBoard = 0xFF; }},
      {"dupeBoard", 1462, 1, [](ConfigRecord& r) { r.dupeBoard = 0xFF; }},
      {"logFormat", 1463, 1, [](ConfigRecord& r) { r.logFormat = 0xFF; }},
      {"optionsA", 1464, 1, [](ConfigRecord& r) { r.optionsA = 0xFF; }},
      {"optionsB", 1465, 1, [](ConfigRecord& r) { r.optionsB = 0xFF; }},
      {"replyDays", 1466, 2, [](ConfigRecord& r) { r.replyDays = 0xFFFF; }},
      {"replyTextFile", 1468, 14, [](ConfigRecord& r) { fillBytes(r.replyTextFile); }},
      {"defaultOrigin", 1482, 63, [](ConfigRecord& r) { fillBytes(r.defaultOrigin); }},
      {"unused1545", 1545, 1, [](ConfigRecord& r) { fillBytes(r.unused1545); }},
      {"ambrelHelpFile", 1546, 14, [](ConfigRecord& r) { fillBytes(r.ambrelHelpFile); }},
      {"autoAddedLog", 1560, 14, [](ConfigRecord& r) { fillBytes(r.autoAddedLog); }},
      {"packers", 1574, 400, [](ConfigRecord& r) { for (auto& p : r.packers) fillBytes(p); }},
      {"unpackers", 1974, 320, [](ConfigRecord& r) { for (auto& u : r.unpackers) fillBytes(u); }},
      {"packRoutes", 2294, 11776,
       [](ConfigRecord& r) {
         for (auto& route : r.packRoutes) {
           fillAddress(route.via);
           for (auto& p : route.routed) p = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFF};
         }
       }},
      {"uplinks", 14070, 530,
       [](ConfigRecord& r) {
         for (auto& u : r.uplinks) {
           fillBytes(u.areasFile);
           fillBytes(u.robotName);
           fillBytes(u.password);
           fillAddress(u.address);
         }
       }},
      {"unused14600", 14600, 20, [](ConfigRecord& r) { fillBytes(r.unused14600); }},
  };
  // covered is where the previous field ended; the table lists fields in layout order, so each
  // offset must equal it, which catches gaps and overlaps.
  std::size_t covered = 0;
  for (const auto& field : fields) {
    // A default record must encode to all zero bytes for the inside and outside check to work.
    ConfigRecord record;
    field.set(record);
    std::vector<std::uint8_t> bytes = encodeConfigRecord(record);
    ASSERT_EQ(bytes.size(), ConfigRecord::size);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      bool inside = i >= field.offset && i < field.offset + field.size;
      // A byte is wrong when it is non-zero outside the field or zero inside it; the first such
      // byte is reported and the scan of that field stops.
      if (inside != (bytes[i] != 0)) {
        ADD_FAILURE() << field.name << ": byte " << i;
        break;
      }
    }
    EXPECT_EQ(encodeConfigRecord(decodeConfigRecord(bytes)), bytes) << field.name;
    EXPECT_EQ(field.offset, covered) << field.name;
    covered = field.offset + field.size;
  }
  // The last field, 20 bytes at 14600, ends at the record size of 14620.
  EXPECT_EQ(covered, ConfigRecord::size);
}

TEST(ConfigRecord, NumbersAreLittleEndianAndPartsKeepTheirOrder) {
  ConfigRecord r;
  r.addresses[1] = {2, 280, 100, 5};
  r.statsResetTime = 0x01020304;
  r.packRoutes[1].via = {2, 0x0102, 3, 0};
  r.packRoutes[1].routed[1] = {2, 250, 12, 3, RoutePattern::wholeNode};
  setFieldText(r.uplinks[2].robotName, "AREAFIX");
  r.uplinks[2].address = {1, 2, 3, 4};
  auto bytes = encodeConfigRecord(r);
  // addresses[1] starts at 39 + 8 = 47; 280 is 0x0118, so its bytes are 24 and then 1.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 47, bytes.begin() + 55),
            (std::vector<std::uint8_t>{2, 0, 24, 1, 100, 0, 5, 0}));
  // 0x01020304 is written lowest byte first.
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 1449, bytes.begin() + 1453),
            (std::vector<std::uint8_t>{4, 3, 2, 1}));
  // packRoutes[1] starts one 368-byte route after 2294; its bytes 2 and 3 hold the via net 0x0102
  // as 2, 1.
  std::size_t route = 2294 + 368;
  EXPECT_EQ(bytes[route + 2], 2);
  EXPECT_EQ(bytes[route + 3], 1);
  // The routed patterns start after the 8-byte via address and take 9 bytes each, so (368 - 8) / 9
  // gives 40 per route; wholeNode is stored in the ninth byte as 4.
  std::size_t pattern = route + 8 + 9;
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + pattern, bytes.begin() + pattern + 9),
            (std::vector<std::uint8_t>{2, 0, 250, 0, 12, 0, 3, 0, 4}));
  // uplinks[2] starts two 53-byte uplinks after 14070; the robot name sits 14 bytes in, and the
  // address fills the last 8 bytes from 45.
  std::size_t uplink = 14070 + 2 * 53;
  EXPECT_EQ(std::string(reinterpret_cast<char*>(&bytes[uplink + 14]), 8), std::string("AREAFIX\0", 8));
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + uplink + 45, bytes.begin() + uplink + 53),
            (std::vector<std::uint8_t>{1, 0, 2, 0, 3, 0, 4, 0}));
}

TEST(ConfigRecord, BytesBehindTextTerminatorsAreCarriedThrough) {
  std::vector<std::uint8_t> bytes(ConfigRecord::size);
  // Each byte gets a value that follows from its position, so text fields carry bytes behind their
  // terminators and unused fields carry data; the round trip must keep them all.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
  EXPECT_EQ(encodeConfigRecord(decodeConfigRecord(bytes)), bytes);
}

TEST(FreshConfigRecord, HoldsTheDefaults) {
  ConfigRecord fresh = freshConfigRecord(false);
  ConfigRecord expected;
  expected.versionMajor = 1;
  expected.versionMinor = 21;
  const char* packers[] = {"Arc.Exe mw",      "Arj.Exe m -c -e -y -i", "Lha.Exe m /mnt", "Pak.Exe m /WN /ST /P",
                           "PkArc.Exe -ot m", "PkZip.Exe -m -ex -o",   "Zoo.Exe aMPh:"};
  for (int i = 0; i < 7; ++i) setFieldText(expected.packers[i], packers[i]);
  const char* unpackers[] = {"Arc.Exe xw",     "Arj.Exe e -c -i -y", "PkXArc.Exe -r", "PKUnZip.Exe -ed -o",
                             "Lha.Exe e /cmn", "Zoo.Exe eO",         "Pak.Exe e /WA"};
  for (int i = 0; i < 7; ++i) setFieldText(expected.unpackers[i], unpackers[i]);
  expected.optionsA = 0x08;
  expected.optionsB = 0x0A;
  expected.dupeRecords = 3000;
  // Domain slots 0 to 5 get zones 1 to 6, and slots 6 to 11 get zones 24 to 29.
  for (std::uint16_t zone = 1; zone <= 6; ++zone) {
    setFieldText(expected.domains[zone - 1].name, "FidoNet");
    expected.domains[zone - 1].zone = zone;
    setFieldText(expected.domains[zone + 5].name, "SIGnet");
    expected.domains[zone + 5].zone = static_cast<std::uint16_t>(zone + 23);
  }
  expected.productCodes = {0x1A, 0x29, 0x35, 0x3F, 0, 0, 0, 0, 0, 0};
  // Comparing encodings also checks that every field not set above stays zero.
  EXPECT_EQ(encodeConfigRecord(fresh), encodeConfigRecord(expected));
  EXPECT_EQ(freshConfigRecord(true).optionsA, 0);  // FD set: FrontDoor environment
}

TEST(ConfigVersion, RefusesOnlyAnotherMajorBelowMinor19) {
  struct Case {
    std::uint8_t major, minor;
    bool accepted;
  } cases[] = {{1, 5, true}, {1, 0, true}, {2, 18, false}, {2, 19, true}, {0, 21, true}, {3, 0, false}};
  for (const auto& c : cases) {
    ConfigRecord r;
    r.versionMajor = c.major;
    r.versionMinor = c.minor;
    EXPECT_EQ(configVersionAccepted(r), c.accepted) << int{c.major} << "." << int{c.minor};
  }
}

TEST(ConfigVersion, Minor20GetsTheFreshProductCodes) {
  ConfigRecord r;
  r.versionMajor = 1;
  r.versionMinor = 20;
  r.productCodes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // A 1.20 record has its product codes replaced by the fresh defaults.
  upgradeConfigRecord(r);
  EXPECT_EQ(r.productCodes, (std::array<std::uint8_t, 10>{0x1A, 0x29, 0x35, 0x3F, 0, 0, 0, 0, 0, 0}));
  r.versionMinor = 19;
  r.productCodes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  // At 1.19 the codes are left as they were.
  upgradeConfigRecord(r);
  EXPECT_EQ(r.productCodes, (std::array<std::uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Stamping sets the version freshConfigRecord() uses, 1.21.
  stampCurrentVersion(r);
  EXPECT_EQ(r.versionMajor, 1);
  EXPECT_EQ(r.versionMinor, 21);
}

}  // namespace
}  // namespace orv

// orvconf --import beside a running orvtools STAT, both real processes: STAT's new statistics
// period (counters cleared, start time stamped) and the imported areas must both survive.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "config/area_record.h"
#include "foundation/bytes.h"
#include "support/peer_process.h"
#include "support/sample_config.h"
#include "support/system_builder.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// True once another process holds the lock of ORVEX.CF.LCK, tried with the plain system calls.
bool lockHeldElsewhere(const std::string& lockPath, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
      ::close(fd);  // also lets go of the lock if it was ours
      if (busy) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(ConfigTextBesideStat, ImportWaitsForStatAndKeepsItsReset) {
  TempDir dir;
  makeSampleDirectories(dir.path());
  ASSERT_TRUE(writeSampleConfig(dir.path(), sampleConfig(dir.path())));
  ASSERT_TRUE(writeSampleAreasAndNodes(dir.path()));
  std::string configDir = dir.file("config/");
  ConfigRecord config;
  SystemBuilder files(dir.file("config"), config);
  std::uint32_t periodBefore = files.readConfig().statsResetTime;
  std::string orvconf = std::string(ORV_BUILD_DIR) + "/orvconf";
  std::string orvtools = std::string(ORV_BUILD_DIR) + "/orvtools";

  // The text to import: the system as it is, with one area more.
  PeerProcess exporter({"/usr/bin/env", "ORVEX=" + configDir, orvconf, "--export", dir.file("orvex.txt")}, dir.path(),
                       dir.file("export.log"));
  ASSERT_EQ(exporter.wait(30), 0) << dir.readFile("export.log");
  dir.writeFile("orvex.txt", dir.readFile("orvex.txt") + "\n[area]\nareaName = NEW.AREA\nboard = 99\n");

  // STAT writes its report into a FIFO, where it waits until the test reads: by then it has
  // read the counters and holds the configuration lock.
  std::string fifo = dir.file("report.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PeerProcess stat({"/usr/bin/env", "ORVEX=" + configDir, orvtools, "STAT", "/F" + fifo}, dir.path(),
                   dir.file("stat.log"));
  ASSERT_TRUE(lockHeldElsewhere(configDir + "ORVEX.CF.LCK", 30)) << "STAT does not hold the configuration lock";

  PeerProcess import({"/usr/bin/env", "ORVEX=" + configDir, orvconf, "--import", dir.file("orvex.txt")}, dir.path(),
                     dir.file("import.log"));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // time enough to import, were it not kept out

  int reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  std::string report;
  char buffer[4096];
  for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<std::size_t>(got));
  ::close(reader);
  EXPECT_NE(report.find("FIDO.NEWS"), std::string::npos) << report;
  ASSERT_EQ(stat.wait(30), 0) << dir.readFile("stat.log");
  ASSERT_EQ(import.wait(30), 0) << dir.readFile("import.log");

  // Both runs are in the files: eight areas, index entry n for record n, all counters cleared,
  // the new period begun.
  std::vector<AreaRecord> records = files.readAreaRecords();
  std::vector<AreaIndexEntry> entries = files.readIndexEntries();
  ASSERT_EQ(records.size(), 8u);
  ASSERT_EQ(entries.size(), 8u);
  for (std::size_t n = 0; n < entries.size(); ++n) {
    EXPECT_EQ(entries[n].recordNumber, n + 1);
    EXPECT_EQ(fieldText(entries[n].areaName), fieldText(records[n].areaName));
    EXPECT_EQ(entries[n].statMessages, 0) << fieldText(entries[n].areaName);
    EXPECT_EQ(records[n].statMessages, 0) << fieldText(records[n].areaName);
  }
  EXPECT_EQ(fieldText(records[7].areaName), "NEW.AREA");
  EXPECT_GT(files.readConfig().statsResetTime, periodBefore);
}

}  // namespace
}  // namespace orv

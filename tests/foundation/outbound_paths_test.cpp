#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/outbound_paths.h"
#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

// Links decide by where they lead; a link as the file itself is never taken, because an
// archiver handed a dangling one would create its target wherever it points.
TEST(OutboundConfinement, LinksCountByWhereTheyLeadAndAreNeverTheFile) {
  TempDir dir;
  for (const char* d : {"out", "elsewhere"}) makeDirectory(dir.file(d));
  dir.writeFile("elsewhere/evil.MO1", "outside");
  dir.writeFile("out/real.MO1", "inside");
  ASSERT_EQ(symlink(dir.file("elsewhere").c_str(), dir.file("out/sub").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("elsewhere/evil.MO1").c_str(), dir.file("out/evil.MO1").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("elsewhere/new.MO1").c_str(), dir.file("out/new.MO1").c_str()), 0);
  ASSERT_EQ(symlink("real.MO1", dir.file("out/alias.MO1").c_str()), 0);
  ASSERT_EQ(symlink(dir.file("out").c_str(), dir.file("outlink").c_str()), 0);
  struct Case {
    const char* path;
    bool inside;
  };
  for (const Case& c : std::vector<Case>{{"out/real.MO1", true},
                                         {"OUT/REAL.MO1", true},
                                         {"out/missing.MO1", true},
                                         {"outlink/real.MO1", true},
                                         {"out/sub/evil.MO1", false},
                                         {"out/evil.MO1", false},
                                         {"out/new.MO1", false},
                                         {"out/alias.MO1", false},
                                         {"elsewhere/evil.MO1", false}}) {
    EXPECT_EQ(liesInOutbound(dir.file(c.path), dir.file("out")), c.inside) << c.path;
  }
  // The sysop's outbound may itself be a link.
  EXPECT_TRUE(liesInOutbound(dir.file("out/real.MO1"), dir.file("outlink")));
  EXPECT_FALSE(dir.exists("elsewhere/new.MO1"));
}

}  // namespace
}  // namespace orv

#include <gtest/gtest.h>

#include "platform/files.h"
#include "support/temp_dir.h"

namespace orv {
namespace {

TEST(ResolvePath, FindsEveryComponentWhateverItsCase) {
  TempDir dir;
  dir.makeDirectory("Home/Joe");
  dir.writeFile("Home/Joe/news.txt", "hello");
  EXPECT_EQ(resolvePath(dir.path() + "/HOME/JOE/NEWS.TXT"), dir.path() + "/Home/Joe/news.txt");
  EXPECT_EQ(resolvePath(dir.path() + "/home/joe/NEW.TXT"), dir.path() + "/Home/Joe/NEW.TXT");
  EXPECT_EQ(resolvePath(dir.path() + "/nothere/x.txt"), dir.path() + "/nothere/x.txt");
}

}  // namespace
}  // namespace orv

// The built orvtools program itself: real streams, real exit statuses.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/environment.h"
#include "support/sample_system.h"

namespace orv {
namespace {

struct ProcessResult {
  int status = -1;
  std::string out, err;
};

// Runs the built program with ORVEX set to orvex and stdin, stdout and stderr on files.
ProcessResult runBuiltOrvtools(const TempDir& dir, const std::string& orvex, const std::vector<std::string>& args) {
  std::string program = std::string(ORV_BUILD_DIR) + "/orvtools";
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ORVEX", orvex.c_str(), 1);
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    execv(raw[0], raw.data());
    _exit(127);
  }
  ProcessResult result;
  int status = 0;
  waitpid(child, &status, 0);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = dir.readFile("stdout.txt");
  result.err = dir.readFile("stderr.txt");
  return result;
}

TEST(OrvtoolsProgram, BannerOnStderrHelpOnStdoutAndStatuses) {
  SampleSystem system;
  system.config.versionMinor = 3;
  system.writeConfig();
  auto before = system.dir.readFile("config/ORVEX.CF");

  ProcessResult help = runBuiltOrvtools(system.dir, system.configDir(), {});
  ASSERT_NE(help.status, 127) << "orvtools was not built";
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "[  ORVTOOLS  -  Version 1.21  ]\n");
  EXPECT_EQ(help.out.substr(0, 50), "\n\nThe program recognizes the following commands: \n");
  EXPECT_EQ(system.dir.readFile("config/ORVEX.CF"), before);

  ProcessResult missing = runBuiltOrvtools(system.dir, system.dir.file("netmail"), {});
  EXPECT_EQ(missing.status, 244);
  EXPECT_EQ(missing.out, "\n\n   *** ERROR ***    Configuration file not found ->\n                    ORVEX.CF\n");
  EXPECT_EQ(missing.err, "");

  system.dir.writeFile("config/ORVEX.CF", before.substr(0, before.size() - 1));
  ProcessResult shortFile = runBuiltOrvtools(system.dir, system.configDir(), {"INDEX"});
  EXPECT_EQ(shortFile.status, 248);
  EXPECT_EQ(shortFile.out, "\n\n   *** ERROR ***    Error reading this file ->\n                    ORVEX.CF\n");
}

}  // namespace
}  // namespace orv

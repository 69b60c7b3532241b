// The desktop opener starts its program with the address as one argument, no shell between.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "app/runtime/DesktopOpener.h"

namespace {

TEST(DesktopOpener, HostileAddressesReachTheProgramAsOneUntouchedArgument) {
  std::random_device rd;
  auto dir = std::filesystem::temp_directory_path() / ("deadlane-opener-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  auto script = dir / "opener";
  // Writes how many arguments it got and the first one, quoted so it expands nothing.
  std::ofstream(script)
      << "#!/bin/sh\nd=$(dirname \"$0\")\nprintf '%s\\n' \"$#\" > \"$d/out\"\nprintf '%s' \"$1\" >> \"$d/out\"\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  const std::string hostile = "market://details?id=a b\"; touch " + (dir / "pwned").string() + "; $(touch " +
                              (dir / "pwned2").string() + ") `touch " + (dir / "pwned3").string() + "` 'q\n|cat";
  DesktopOpener opener(script.string());
  pid_t pid = opener.Spawn(hostile);
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  std::ifstream in(dir / "out");
  std::stringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "1\n" + hostile);
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned2"));
  EXPECT_FALSE(std::filesystem::exists(dir / "pwned3"));
  EXPECT_FALSE(DesktopOpener((dir / "missing").string()).Open("https://example.com/"));
  std::filesystem::remove_all(dir);
}

}  // namespace

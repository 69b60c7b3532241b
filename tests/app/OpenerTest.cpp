// The desktop opener starts its program with the address as one argument, no shell between.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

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

// An address that could not be opened is reported: at once when the opener cannot start, and
// from the waiting thread when the opener ends with a failure (no browser, no handler).
TEST(DesktopOpener, AnAddressThatCouldNotBeOpenedIsReported) {
  struct Case {
    const char* program;
    bool fails;
  };
  for (const Case c : {Case{"/nonexistent/deadlane-opener", true}, Case{"false", true}, Case{"true", false}}) {
    SCOPED_TRACE(c.program);
    auto reported = std::make_shared<std::promise<std::string>>();
    DesktopOpener opener(c.program, [reported](const std::string& url) { reported->set_value(url); });
    opener.Open("https://example.com/a b");
    std::future<std::string> told = reported->get_future();
    if (c.fails) {
      ASSERT_EQ(told.wait_for(std::chrono::seconds(20)), std::future_status::ready);
      EXPECT_EQ(told.get(), "https://example.com/a b");
    }
  }
  // A success is never reported: the same opener's failure that follows is the only report.
  auto reports = std::make_shared<std::vector<std::string>>();
  auto last = std::make_shared<std::promise<void>>();
  auto mutex = std::make_shared<std::mutex>();
  auto record = [reports, last, mutex](const std::string& url) {
    std::lock_guard lock(*mutex);
    reports->push_back(url);
    if (url == "https://example.com/after") last->set_value();
  };
  std::random_device rd;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("deadlane-opener-" + std::to_string(rd()));
  std::filesystem::create_directories(dir);
  // Succeeds for the first address and fails after it, so the failure comes after the success.
  const auto script = dir / "opener";
  std::ofstream(script) << "#!/bin/sh\n[ \"$1\" = https://example.com/first ]\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  DesktopOpener chain(script.string(), record);
  pid_t pid = chain.Spawn("https://example.com/first");
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the opener itself works";
  chain.Open("https://example.com/first");
  chain.Open("https://example.com/after");
  ASSERT_EQ(last->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
  std::lock_guard lock(*mutex);
  EXPECT_EQ(std::count(reports->begin(), reports->end(), "https://example.com/first"), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace

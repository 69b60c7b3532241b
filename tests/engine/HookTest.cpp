// Typed upward calls: a provider answers; a hook without one falls back, says so once, and is
// listed by the registry until it is connected.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/Hook.h"
#include "tests/support/EngineFixture.h"

namespace {

class HookTest : public EngineTest {
 protected:
  int Warnings(const std::string& name) const {
    return static_cast<int>(std::count_if(logs_.begin(), logs_.end(), [&](const auto& entry) {
      return entry.first == engine::LogLevel::Warning && entry.second.find(name) != std::string::npos;
    }));
  }
  static bool Listed(const std::string& name) {
    const std::vector<std::string> names = engine::Hooks::Unconnected();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
};

TEST_F(HookTest, ProviderAnswersAndMissingProviderFallsBackWithOneWarningUntilConnected) {
  engine::Hook<int(int)> twice("HookTest::twice");
  engine::Hook<void(std::string)> told("HookTest::told");
  EXPECT_TRUE(Listed("HookTest::twice"));
  EXPECT_TRUE(Listed("HookTest::told"));

  // Unconnected: the caller's fallback, nothing done, one warning per hook however many calls.
  EXPECT_EQ(twice.Call(-1, 4), -1);
  EXPECT_EQ(twice.Call(-7, 4), -7);
  told("lost");
  told("lost again");
  EXPECT_EQ(Warnings("hook HookTest::twice is not connected"), 1);
  EXPECT_EQ(Warnings("hook HookTest::told is not connected"), 1);

  std::vector<std::string> heard;
  twice.Connect([](int x) { return 2 * x; });
  told.Connect([&](std::string s) { heard.push_back(std::move(s)); });
  EXPECT_FALSE(Listed("HookTest::twice"));
  EXPECT_FALSE(Listed("HookTest::told"));
  EXPECT_EQ(twice.Call(-1, 4), 8);
  told("kept");
  EXPECT_EQ(heard, std::vector<std::string>{"kept"});

  // A second provider replaces the first: one provider per hook.
  twice.Connect([](int x) { return 3 * x; });
  EXPECT_EQ(twice.Call(-1, 4), 12);

  // Disconnected again, the miss is reported afresh once.
  engine::Hooks::DisconnectAll();
  EXPECT_TRUE(Listed("HookTest::twice"));
  EXPECT_EQ(twice.Call(0, 4), 0);
  EXPECT_EQ(Warnings("hook HookTest::twice is not connected"), 2);
  twice.Connect([](int x) { return x; });
  twice.Disconnect();
  EXPECT_EQ(twice.Call(0, 4), 0);
  EXPECT_EQ(Warnings("hook HookTest::twice is not connected"), 3);
}

TEST_F(HookTest, RegistryForgetsHooksThatAreGone) {
  {
    engine::Hook<void()> scoped("HookTest::scoped");
    const std::vector<std::string> all = engine::Hooks::All();
    EXPECT_NE(std::find(all.begin(), all.end(), "HookTest::scoped"), all.end());
  }
  const std::vector<std::string> all = engine::Hooks::All();
  EXPECT_EQ(std::find(all.begin(), all.end(), "HookTest::scoped"), all.end());
  EXPECT_FALSE(Listed("HookTest::scoped"));
}

}  // namespace

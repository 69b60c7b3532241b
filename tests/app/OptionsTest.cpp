#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AppOptions.h"

namespace {

TEST(AppOptionsTest, AnAutoplayRunBoundedByTimePlaysAsManyLevelsAsFit) {
  struct Case {
    std::vector<std::string> args;
    int levels;
  };
  const Case cases[] = {
      {{}, 1},
      {{"--seconds", "900"}, 0},
      {{"--seconds", "900", "--levels", "3"}, 3},
      {{"--levels", "2"}, 2},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words{"deadlane"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    AppOptions o;
    ASSERT_FALSE(AppOptions::Parse(static_cast<int>(argv.size()), argv.data(), o));
    EXPECT_EQ(o.levels, c.levels) << testing::PrintToString(c.args);
  }
}

}  // namespace

// The example commands of the README, read from it so that they stay in step, run as written on
// a fresh data folder: every one that runs the game or a program beside it ends well and does
// what the page says. `build/` is the build under test; `~` and `/tmp/` are a fresh home and
// scratch folder of the test's own, so that nothing of the machine's own data is used.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/Program.h"

namespace {

namespace fs = std::filesystem;

// The commands of the page's code blocks (lines indented by four spaces), a line ending in a
// backslash joined with the next, and a shell comment cut off.
std::vector<std::string> ExampleCommands(const std::string& page) {
  std::vector<std::string> commands;
  std::istringstream in(page);
  std::string line, pending;
  while (std::getline(in, line)) {
    if (line.rfind("    ", 0) != 0 && pending.empty()) continue;
    std::string text =
        line.substr(line.find_first_not_of(' ') == std::string::npos ? line.size() : line.find_first_not_of(' '));
    if (!text.empty() && text.back() == '\\') {
      text.pop_back();
      pending += text;
      continue;
    }
    pending += text;
    if (const auto hash = pending.find("  #"); hash != std::string::npos) pending.resize(hash);
    while (!pending.empty() && pending.back() == ' ') pending.pop_back();
    if (!pending.empty()) commands.push_back(pending);
    pending.clear();
  }
  return commands;
}

// The words of a command as a POSIX shell splits them: single and double quotes, a leading `~/`.
std::vector<std::string> Words(const std::string& command, const std::string& home) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (std::size_t i = 0; i < command.size(); ++i) {
    const char c = command[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (quote == '"' && c == '\\' && i + 1 < command.size()) {
        word += command[++i];
      } else {
        word += c;
      }
    } else if (c == '\'' || c == '"') {
      quote = c;
      inWord = true;
    } else if (c == ' ') {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      if (!inWord && c == '~' && (i + 1 == command.size() || command[i + 1] == '/')) {
        word += home;
      } else {
        word += c;
      }
      inWord = true;
    }
  }
  EXPECT_EQ(quote, 0) << "an unclosed quote in: " << command;
  if (inWord) words.push_back(word);
  return words;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReadmeExamplesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    root_ = fs::temp_directory_path() / ("deadlane-readme-" + std::to_string(rd()));
    fs::create_directories(root_ / "home");
    fs::create_directories(root_ / "tmp");
  }
  void TearDown() override { fs::remove_all(root_); }
  fs::path root_;
};

// Examples that do not run the game or its programs: they install, build or run the tests, so
// that running them here would run this test inside itself.
const char* const kNotRunHere[] = {
    "bash scripts/run-game.sh",
    "bash scripts/test.sh",
    "ctest ",
    "build-test/tests/",
};

TEST_F(ReadmeExamplesTest, EveryExampleCommandWorksAsWrittenOnAFreshDataFolder) {
  const std::string page = ReadAll(fs::path(DEADLANE_SOURCE_DIR) / "README.md");
  ASSERT_FALSE(page.empty());
  const std::string home = (root_ / "home").string();
  const std::string tmp = (root_ / "tmp").string();
  const fs::path dataDir = root_ / "home" / ".local" / "share" / "deadlane";
  const std::vector<std::string> environment = {"HOME=" + home, "XDG_DATA_HOME", "XDG_CONFIG_HOME", "DEADLANE_FONT"};
  int ran = 0;
  for (const std::string& command : ExampleCommands(page)) {
    SCOPED_TRACE(command);
    bool skipped = false;
    for (const char* prefix : kNotRunHere) skipped = skipped || command.rfind(prefix, 0) == 0;
    if (skipped) continue;
    std::string local = command;
    for (std::size_t at = 0; (at = local.find(" /tmp/", at)) != std::string::npos; at += tmp.size())
      local.replace(at + 1, 4, tmp);
    std::vector<std::string> words = Words(local, home);
    ASSERT_FALSE(words.empty());
    std::string program = words.front();
    words.erase(words.begin());
    if (program.rfind("build/", 0) == 0) {
      program = std::string(DEADLANE_BINARY_DIR) + program.substr(5);
    } else if (program == "jq") {
      program = "/usr/bin/jq";
      if (!fs::exists(program)) GTEST_SKIP() << "jq is not installed (scripts/setup.sh installs it)";
    } else {
      ADD_FAILURE() << "an example this test does not know how to run: add it here or to kNotRunHere";
      continue;
    }
    ASSERT_TRUE(fs::exists(program)) << program;
    const testsupport::ProgramResult result = testsupport::RunProgram(program, words, environment);
    ++ran;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("input step: no active object"), std::string::npos) << result.output;
    // What the command asks for is there: its screenshot, each input step on its object.
    for (std::size_t i = 0; i + 1 < words.size(); ++i) {
      if (words[i] == "--screenshot") {
        EXPECT_GT(fs::exists(words[i + 1]) ? fs::file_size(words[i + 1]) : 0, 0u) << words[i + 1];
      }
      if (words[i] != "--inject") continue;
      const std::string& steps = words[i + 1];
      const std::regex clickOn(R"(click-on (\w+))");
      for (std::sregex_iterator m(steps.begin(), steps.end(), clickOn), end; m != end; ++m) {
        EXPECT_NE(result.output.find("input step: click on " + (*m)[1].str() + " at"), std::string::npos)
            << (*m)[1].str() << " was not clicked";
      }
      // A language chosen on the language page is the one stored.
      std::smatch chosen;
      if (std::regex_search(steps, chosen, std::regex(R"(click-on Language_(\d+))"))) {
        const auto prefs = nlohmann::json::parse(ReadAll(dataDir / "playerprefs.json"), nullptr, false);
        ASSERT_TRUE(prefs.is_object()) << "no preference file in " << dataDir;
        EXPECT_EQ(prefs.value("/LanguageIndex/value"_json_pointer, -1), std::stoi(chosen[1].str()));
      }
    }
    if (std::find(words.begin(), words.end(), "--headless") != words.end()) {
      const auto summary = nlohmann::json::parse(result.LastLine(), nullptr, false);
      ASSERT_TRUE(summary.is_object()) << result.LastLine();
      // Nothing was bought on the way by a click that missed its mark.
      EXPECT_EQ(summary.value("subscription_type", -1), 0);
      EXPECT_EQ(summary.value("noads", true), false);
    }
  }
  EXPECT_GT(ran, 0) << "the README's examples were found";
}

}  // namespace

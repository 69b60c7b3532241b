// The content files read at start: the level targets and the house-ad settings. The shipped
// files read as the game was tuned, bad ones are refused with the reason, and a program with a
// bad or missing file still starts with the fallback and says why.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/scenes/HouseAdContent.h"
#include "app/scenes/HouseAdSettings.h"
#include "app/scenes/LevelTargets.h"
#include "engine/Application.h"
#include "tests/support/EngineFixture.h"

namespace {

struct BadFile {
  const char* name;
  std::string text;
  std::string reason;  // a piece of the error
};

// Each file is refused, and the error names what is wrong with it.
template <class Parse>
void ExpectRefused(Parse parse, const std::vector<BadFile>& cases) {
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.name);
    const auto parsed = parse(c.text);
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.error().find(c.reason), std::string::npos) << parsed.error();
  }
}

TEST(LevelTargetsFile, ReadsMetresAsTheRoadsUnitsInPlayOrder) {
  const auto targets = LevelTargets::Parse(R"({"targetMetres": [250, 1000.5, 80]})");
  ASSERT_TRUE(targets) << targets.error();
  EXPECT_EQ(*targets, (std::vector<float>{0.25f, 1.0005f, 0.08f}));
}

TEST(LevelTargetsFile, RefusesWhatIsNotAListOfDistancesAndSaysWhere) {
  const std::vector<BadFile> cases = {
      {"not JSON", "targetMetres: 300", "not a JSON object"},
      {"a list, not an object", "[300, 600]", "not a JSON object"},
      {"no list", R"({"targets": [300]})", "no \"targetMetres\" list"},
      {"list of the wrong kind", R"({"targetMetres": 300})", "no \"targetMetres\" list"},
      {"empty list", R"({"targetMetres": []})", "lists no level"},
      {"zero", R"({"targetMetres": [300, 0]})", "level 2: 0 is not a distance"},
      {"negative", R"({"targetMetres": [-300]})", "level 1: -300"},
      {"text", R"({"targetMetres": [300, 600, "900"]})", "level 3: \"900\""},
      {"null", R"({"targetMetres": [null]})", "level 1: null"},
      {"beyond any drive", R"({"targetMetres": [1e300]})", "level 1"},
  };
  ExpectRefused(LevelTargets::Parse, cases);
}

TEST(HouseAdSettingsFile, RefusesKeysAndValuesTheRecordDoesNotHave) {
  const std::vector<BadFile> cases = {
      {"not JSON", "{", "not a JSON document"},
      {"not an object", R"(["GifAd"])", "not an object"},
      {"misspelt key", R"({"GifAds": {}})", "unknown key GifAds"},
      {"misspelt inner key", R"({"GifAd": {"gameGifLnk": "a.mp4"}})", "unknown key GifAd.gameGifLnk"},
      {"text for a record", R"({"MenuAd": "x"})", "MenuAd is a text, not an object"},
      {"number for a flag", R"({"MiniMoreGames": {"isEnabled": 1}})", "MiniMoreGames.isEnabled is a whole number"},
      {"text for a number", R"({"MiniMoreGames": {"version": "1"}})", "MiniMoreGames.version is a text"},
      {"fraction for a whole number", R"({"MiniMoreGames": {"version": 1.5}})", "MiniMoreGames.version is a number"},
      {"list of numbers", R"({"MiniMoreGames": {"miniGamesPkg": ["a", 2]}})", "MiniMoreGames.miniGamesPkg[1]"},
      {"name for a list", R"({"MenuAd": {"excludeMenuAds": "a"}})", "MenuAd.excludeMenuAds is a text, not a list"},
      {"an address of its own", R"({"GifAd": {"gameGifLink": "http://example.com/a.mp4"}})", "GifAd.gameGifLink"},
      {"a path from the root", R"({"MenuAd": {"VantorAd": {"Portrait_Link": "/etc/passwd"}}})", "Portrait_Link"},
      {"a step out of the folder", R"({"MiniMoreGames": {"folderLocation": "../config/"}})", "folderLocation"},
      {"games promoted but none named", R"({"MiniMoreGames": {"isEnabled": true}})", "lists no game"},
  };
  ExpectRefused(HouseAdSettings::Parse, cases);
}

TEST(HouseAdSettingsFile, LinksBecomeAddressesUnderTheCreativesFolderAndEmptyOnesStayEmpty) {
  const auto settings = HouseAdSettings::Parse(R"({
    "MenuAd": {"VantorAd": {"Landscape_Link": "menu/L.jpg", "PackageName": "com.example.one"}},
    "MiniMoreGames": {"isEnabled": true, "folderLocation": "mini/", "miniGamesPkg": ["com.example.two"]},
    "GifAd": {"gameGifLink": "g.mp4", "gameName": "One"}})");
  ASSERT_TRUE(settings) << settings.error();
  AppOptions options;
  options.baseDataUrl = "http://127.0.0.1:4321/config/deadlane.json?x=1";
  const CommonData c = HouseAdContent::CommonDataFor(options, *settings);
  EXPECT_EQ(c.MenuAd.VantorAd.Landscape_Link, "http://127.0.0.1:4321/creatives/menu/L.jpg");
  EXPECT_EQ(c.MenuAd.VantorAd.Portrait_Link, "");
  EXPECT_EQ(c.MenuAd.VantorAd.PackageName, "com.example.one");
  EXPECT_EQ(c.MiniMoreGames.folderLocation, "http://127.0.0.1:4321/creatives/mini/");
  EXPECT_EQ(c.GifAd.gameGifLink, "http://127.0.0.1:4321/creatives/g.mp4");
  EXPECT_EQ(c.ExitPage.Landscape_Link, "");
  options.creativesUrl = "https://cdn.example.com/promo";
  EXPECT_EQ(HouseAdContent::CommonDataFor(options, *settings).GifAd.gameGifLink, "https://cdn.example.com/promo/g.mp4");
}

class ContentFilesTest : public EngineTest {
 protected:
  // An assets folder of the test's own holding `name`.txt with `text`.
  void ShipOnly(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(dataDir_ / "assets");
    std::ofstream(dataDir_ / "assets" / (name + ".txt")) << text;
    engine::Application::Settings().dataPath = dataDir_.string();
  }
};

TEST_F(ContentFilesTest, TheShippedFilesHoldTheTunedLevelsAndThePromotedGames) {
  const std::vector<float> targets = LevelTargets::Load();
  ASSERT_EQ(targets.size(), 16u);
  EXPECT_FLOAT_EQ(targets.front(), 0.3f);
  for (std::size_t i = 1; i < targets.size(); ++i) EXPECT_GT(targets[i], targets[i - 1]) << "level " << i + 1;
  const CommonData settings = HouseAdSettings::Load();
  EXPECT_TRUE(settings.MiniMoreGames.isEnabled);
  EXPECT_EQ(settings.MiniMoreGames.miniGamesPkg.size(), 3u);
  EXPECT_FALSE(settings.GifAd.gameGifLink.empty());
  EXPECT_FALSE(Logged("", engine::LogLevel::Error));
}

TEST_F(ContentFilesTest, ABadOrMissingFileIsReportedAndTheFallbackPlayed) {
  ShipOnly(LevelTargets::kResourceName, R"({"targetMetres": [300, "six hundred"]})");
  EXPECT_EQ(LevelTargets::Load(), LevelTargets::BuiltIn());
  EXPECT_TRUE(Logged("level 2: \"six hundred\"", engine::LogLevel::Error));
  EXPECT_TRUE(Logged("playing the built-in levels", engine::LogLevel::Error));
  // No house-ad file in this folder: nothing promoted, and said so.
  const CommonData none = HouseAdSettings::Load();
  EXPECT_FALSE(none.MiniMoreGames.isEnabled);
  EXPECT_TRUE(none.MiniMoreGames.miniGamesPkg.empty());
  EXPECT_TRUE(none.GifAd.gameGifLink.empty());
  EXPECT_TRUE(Logged("no house ad is promoted", engine::LogLevel::Error));

  ShipOnly(HouseAdSettings::kResourceName, R"({"GifAd": {"gameGifLink": "../gif.mp4"}})");
  EXPECT_TRUE(HouseAdSettings::Load().GifAd.gameGifLink.empty());
  EXPECT_TRUE(Logged("HouseAds.txt: GifAd.gameGifLink", engine::LogLevel::Error));
}

TEST(LevelTargetsFile, TheBuiltInLadderClimbsThreeHundredMetresALevel) {
  const std::vector<float> ladder = LevelTargets::BuiltIn();
  ASSERT_EQ(ladder.size(), 16u);
  for (std::size_t i = 0; i < ladder.size(); ++i) EXPECT_FLOAT_EQ(ladder[i], 0.3f * static_cast<float>(i + 1));
}

}  // namespace

// The creatives under a killed process and a full disk: the file at a creative's name is always
// one whole creative, the one downloaded last or the one being downloaded, and a download that
// cannot be written changes neither the file nor its day stamp.

#include <sys/wait.h>
#include <unistd.h>

#include <iostream>
#include <random>
#include <set>

#include "tests/ads/HouseAdFixture.h"
#include "tests/support/Helper.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// Three creatives of different sizes, so that a cut file or a mix of two passes for none.
const std::vector<std::string>& Bodies() {
  static const std::vector<std::string> bodies = {Creative("menu_ad_L.jpg"), Creative("menu_ad_P.jpg"),
                                                  Creative("minigames/nightrunner_L.jpg")};
  return bodies;
}

std::size_t Temporaries(const fs::path& folder) {
  std::size_t n = 0;
  for (const auto& entry : fs::directory_iterator(folder)) {
    n += entry.path().filename().string().find(".part-") != std::string::npos ? 1 : 0;
  }
  return n;
}

}  // namespace

TEST_F(HouseAdTest, KilledDownloadLeavesThePreviousOrTheNextCreative) {
  for (std::size_t i = 0; i < Bodies().size(); ++i) host_.Put("/c" + std::to_string(i) + ".jpg", Bodies()[i]);
  const auto url = [&](int k) { return host_.url("/c" + std::to_string(k % 3) + ".jpg"); };
  const std::string path = HouseAdFiles::MenuAdPath();
  ASSERT_TRUE(DownloadNow(url(0), path));
  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> delayMicros(0, 20000);
  int current = 0;
  std::set<std::string> cutShort;
  constexpr int kRounds = 120;
  for (int round = 0; round < kRounds; ++round) {
    testsupport::HelperProcess downloader(
        {"creative-download-loop", dataDir_.string(), std::to_string(current), url(0), url(1), url(2)});
    int reported = current;
    ASSERT_TRUE(downloader.KillAfterFirstReport(delayMicros(random), reported, "downloader"));
    // Each run clears the temporaries of the runs before it, so they are counted as they come.
    for (const auto& entry : fs::directory_iterator(dataDir_)) {
      const std::string name = entry.path().filename().string();
      if (name.find(".part-") != std::string::npos) cutShort.insert(name);
    }

    const std::string found = ReadAll(path);
    if (found == Bodies()[static_cast<std::size_t>(reported % 3)]) {
      current = reported;
    } else {
      ASSERT_EQ(found, Bodies()[static_cast<std::size_t>((reported + 1) % 3)])
          << "round " << round << ": " << found.size() << " bytes after download " << reported;
      current = reported + 1;
    }
  }
  std::cout << "[          ] " << current << " downloads, " << cutShort.size() << " cut short\n";
  EXPECT_GT(cutShort.size(), 0u) << "no kill landed inside a download";
  // What the kills left is only an earlier run's leftovers, which go at the next start.
  HouseAdFiles::RemoveStaleTemporaries();
  EXPECT_EQ(Temporaries(dataDir_), 0u);
  EXPECT_EQ(ReadAll(path), Bodies()[static_cast<std::size_t>(current % 3)]);
}

// The disk filling up, played by a file size limit in the helper process: the new menu creative
// cannot be written, so the old one and its stamp stay and the step stays unfinished; with room
// again the next try brings the new one and today's stamp.
TEST_F(HouseAdTest, FullDiskKeepsTheOldCreativeAndItsStamp) {
  const std::string oldCreative = Creative("menu_ad_P.jpg");
  { std::ofstream(HouseAdFiles::MenuAdPath(), std::ios::binary) << oldCreative; }
  PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg, "com.deadlane.skyraiders");
  PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, Yesterday());
  ASSERT_TRUE(PlayerPrefs::Save());
  testsupport::HelperProcess game({"creative-full-disk", dataDir_.string()});
  EXPECT_EQ(game.ExitCode(), 0) << "1: the old creative or its stamp changed, 2: a temporary was left, "
                                   "4: the download with room again failed";
  PlayerPrefs::Unload();
  EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED), TodayText());
  EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), Creative("menu_ad_L.jpg"));
}

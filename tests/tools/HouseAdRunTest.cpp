// The game against the local publisher server: the creatives the build-time record names are
// files the server ships, a fresh run downloads each of them and shows the house picture, and a
// second run the same day downloads nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/scenes/HouseAdContent.h"
#include "app/scenes/HouseAdSettings.h"
#include "tests/support/Picture.h"
#include "tests/support/Program.h"
#include "tests/support/Xvfb.h"
#include "tools/publisher/PublisherHttpServer.h"
#include "tools/publisher/PublisherServer.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRoot = fs::path(DEADLANE_SOURCE_DIR) / "assets" / "publisher";

std::string PathOf(const std::string& url, const std::string& origin) {
  EXPECT_EQ(url.rfind(origin, 0), 0u) << url;
  return url.substr(origin.size());
}

}  // namespace

TEST(HouseAdCreatives, EveryLinkOfTheBuildTimeRecordIsAShippedCreative) {
  AppOptions options;
  options.baseDataUrl = "http://127.0.0.1:9999/config/deadlane.json";
  std::ifstream in(fs::path(DEADLANE_SOURCE_DIR) / "assets" / "HouseAds.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto settings = HouseAdSettings::Parse(text);
  ASSERT_TRUE(settings) << settings.error();
  const CommonData c = HouseAdContent::CommonDataFor(options, *settings);
  ASSERT_FALSE(c.MiniMoreGames.miniGamesPkg.empty());
  const std::string origin = "http://127.0.0.1:9999";
  PublisherServer server(kRoot);
  struct Expect {
    std::string url;
    std::string type;
  };
  std::vector<Expect> links = {{c.MenuAd.VantorAd.Landscape_Link, "image/jpeg"},
                               {c.MenuAd.VantorAd.Portrait_Link, "image/jpeg"},
                               {c.GifAd.gameGifLink, "video/mp4"}};
  for (const auto& pkg : c.MiniMoreGames.miniGamesPkg) {
    const std::string name = pkg.substr(pkg.rfind('.') + 1);
    for (const char* suffix : {".jpg", "_L.jpg"})
      links.push_back({c.MiniMoreGames.folderLocation + name + suffix, "image/jpeg"});
    links.push_back({c.MiniMoreGames.folderLocation + name + "_I.png", "image/png"});
  }
  for (const auto& link : links) {
    SCOPED_TRACE(link.url);
    const auto answer = server.Handle("GET", PathOf(link.url, origin), {});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.contentType, link.type);
    // Small creatives of our own: a few tens of kilobytes at most.
    EXPECT_GT(answer.body.size(), 100u);
    EXPECT_LT(answer.body.size(), 48u * 1024u);
  }
  // The served document names the exit page's picture, relative to its own address.
  const auto document = nlohmann::json::parse(server.Handle("GET", "/config/deadlane.json", {}).body);
  const std::string exitLink = document["ExitGame"]["gameLink"].get<std::string>();
  ASSERT_FALSE(exitLink.empty());
  const auto exitPicture = server.Handle("GET", exitLink, {});
  EXPECT_EQ(exitPicture.status, 200) << exitLink;
  EXPECT_EQ(exitPicture.contentType, "image/jpeg");
  EXPECT_LT(exitPicture.body.size(), 48u * 1024u);
  EXPECT_FALSE(document["ExitGame"]["gamePackage"].get<std::string>().empty());
  EXPECT_EQ(HouseAdContent::Origin("https://host:8/a/b?c"), "https://host:8");
  EXPECT_EQ(HouseAdContent::Origin("no address"), "");
}

class HouseAdRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    dataDir_ = fs::temp_directory_path() / ("deadlane-housead-" + std::to_string(rd()) + std::to_string(rd()));
    publisher_ = std::make_unique<PublisherServer>(kRoot);
    server_ = std::make_unique<PublisherHttpServer>(*publisher_, [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
    const auto started = server_->Start("127.0.0.1", 0);
    ASSERT_TRUE(started) << started.error();
    port_ = *started;
    ASSERT_GT(port_, 0);
  }
  void TearDown() override {
    server_.reset();
    fs::remove_all(dataDir_);
  }

  // Headless by default; with `environment` (a display) in a window, with `extra` options.
  testsupport::ProgramResult Run(std::vector<std::string> extra = {"--headless", "--seconds", "8"},
                                 std::vector<std::string> environment = {}) {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> args = {
        "--fast",     "--data-dir",       dataDir_.string(), "--base-data-url", base + "/config/deadlane.json",
        "--time-url", base + "/time.php", "--probe-url",     base + "/"};
    args.insert(args.end(), extra.begin(), extra.end());
    return testsupport::RunProgram(DEADLANE_BINARY_DIR "/app/deadlane", args, environment);
  }
  // The creative requests logged since the last call.
  std::vector<std::string> TakeCreativeRequests() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> out;
    for (const auto& line : lines_) {
      if (line.find("/creatives/") != std::string::npos) out.push_back(line);
    }
    lines_.clear();
    return out;
  }

  fs::path dataDir_;
  std::unique_ptr<PublisherServer> publisher_;
  std::unique_ptr<PublisherHttpServer> server_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

TEST_F(HouseAdRunTest, FreshRunDownloadsEveryCreativeAndTheSecondRunTheSameDayNone) {
  const auto first = Run();
  ASSERT_EQ(first.exitCode, 0) << first.output;
  const auto summary = nlohmann::json::parse(first.LastLine());
  EXPECT_EQ(summary["menu_ad"], "vantor");
  EXPECT_EQ(summary["scene"], "MainMenu");
  // Menu picture, video, 3 banners, 3 icons, and the exit page's picture, which is kept in memory.
  EXPECT_EQ(TakeCreativeRequests().size(), 9u);
  const std::vector<std::pair<std::string, std::string>> files = {
      {"vantor_ad.jpg", "creatives/menu_ad_L.jpg"},         {"vantor_gif_ad.mp4", "creatives/gif_ad.mp4"},
      {"AD0.jpg", "creatives/minigames/nightrunner_L.jpg"}, {"AD0_I.png", "creatives/minigames/nightrunner_I.png"},
      {"AD1.jpg", "creatives/minigames/ghostkart_L.jpg"},   {"AD1_I.png", "creatives/minigames/ghostkart_I.png"},
      {"AD2.jpg", "creatives/minigames/bonebridge_L.jpg"},  {"AD2_I.png", "creatives/minigames/bonebridge_I.png"},
  };
  for (const auto& [name, shipped] : files) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::exists(dataDir_ / name));
    EXPECT_EQ(fs::file_size(dataDir_ / name), fs::file_size(kRoot / shipped));
  }

  const auto second = Run();
  ASSERT_EQ(second.exitCode, 0) << second.output;
  EXPECT_EQ(nlohmann::json::parse(second.LastLine())["menu_ad"], "vantor");
  const auto again = TakeCreativeRequests();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_NE(again[0].find("/creatives/exit_game.jpg"), std::string::npos) << again[0];
}

// In a window nothing closes the menu picture by itself: the autoplay pilot closes it with its
// close control, as a player would, and goes on to play.
TEST_F(HouseAdRunTest, InAWindowTheAutoplayPilotClosesTheMenuPictureAndPlays) {
  const std::string program = testsupport::Xvfb::Find();
  if (program.empty()) {
    const char* allowed = std::getenv("DEADLANE_NO_XVFB");
    if (allowed && std::string(allowed) == "1") GTEST_SKIP() << "Xvfb is not installed (DEADLANE_NO_XVFB=1)";
    FAIL() << "Xvfb is not installed: install xvfb (scripts/setup.sh does) or set DEADLANE_NO_XVFB=1";
  }
  testsupport::Xvfb xvfb(program, 1600, 1000);
  ASSERT_FALSE(xvfb.display().empty()) << "Xvfb did not start";
  // The display's client libraries keep allocations for the life of the process: not leak-checked.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asanOptions = std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "detect_leaks=0";
  const auto run =
      Run({"--autoplay", "--seconds", "9", "--window", "960x540"},
          {"DISPLAY=" + xvfb.display(), "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "ASAN_OPTIONS=" + asanOptions});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_TRUE(run.Contains("window open (x11")) << run.output;
  const auto summary = nlohmann::json::parse(run.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << run.output;
  EXPECT_EQ(summary["menu_ad"], "vantor");
  EXPECT_TRUE(run.Contains("autopilot: closed the menu ad")) << run.output;
  EXPECT_EQ(summary["scene"], "GamePlay") << run.output;
}

// The menu picture, the banners and the exit page's picture all served as one small 16-bit
// 4096x4096 PNG: each is refused as too large for its share of the creatives' memory, and the
// program's peak memory stays within the creatives' budget of a run with the shipped ones,
// rather than the half a gigabyte that decoding them all would take.
TEST_F(HouseAdRunTest, HugePicturesServedAsCreativesAreRefusedAndTheMemoryStaysBounded) {
  const auto usual = Run();
  ASSERT_EQ(usual.exitCode, 0) << usual.output;
  ASSERT_GT(usual.peakKilobytes, 0);
  fs::remove_all(dataDir_);

  const fs::path root = dataDir_.string() + "-root";
  fs::copy(kRoot, root, fs::copy_options::recursive);
  const std::string png = testsupport::UniformPng16(4096);
  ASSERT_LT(png.size(), std::size_t{1} << 20);
  for (const auto& entry : fs::recursive_directory_iterator(root / "creatives")) {
    if (entry.path().extension() == ".jpg") std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << png;
  }
  server_.reset();
  publisher_ = std::make_unique<PublisherServer>(root);
  server_ = std::make_unique<PublisherHttpServer>(*publisher_, [](const std::string&) {});
  const auto started = server_->Start("127.0.0.1", 0);
  ASSERT_TRUE(started) << started.error();
  port_ = *started;

  const auto run = Run();
  fs::remove_all(root);
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const auto summary = nlohmann::json::parse(run.LastLine(), nullptr, false);
  ASSERT_TRUE(summary.is_object()) << run.output;
  EXPECT_EQ(summary["scene"], "MainMenu");
  EXPECT_NE(summary["menu_ad"], "vantor") << "the menu picture was shown";
  EXPECT_TRUE(run.Contains("picture too large: 4096x4096 pixels take 64.0 MB")) << run.output;
  EXPECT_FALSE(fs::exists(dataDir_ / "vantor_ad.jpg")) << "a picture too large was kept for the day";
  EXPECT_FALSE(fs::exists(dataDir_ / "AD0.jpg")) << "a picture too large was kept for the day";
  // Sanitized builds keep more of their own (shadow memory, freed blocks held back), in both runs.
  EXPECT_LT(run.peakKilobytes, usual.peakKilobytes + 64 * 1024) << "peak resident memory, KB";
  std::cout << "[          ] peak resident memory " << run.peakKilobytes / 1024 << " MB, with the shipped creatives "
            << usual.peakKilobytes / 1024 << " MB\n";
}

// A download is renamed over its creative's name when it is complete: links planted in those
// places are replaced, and the files they pointed to are neither written nor made.
TEST_F(HouseAdRunTest, DownloadedCreativesReplaceLinksPlantedInTheirPlace) {
  const fs::path outside = dataDir_.string() + "-outside";
  fs::create_directories(outside);
  fs::create_directories(dataDir_);
  const std::string mine = "the player's own file\n";
  std::ofstream(outside / "picture.jpg") << mine;
  fs::create_symlink(outside / "picture.jpg", dataDir_ / "vantor_ad.jpg");
  fs::create_hard_link(outside / "picture.jpg", dataDir_ / "AD0.jpg");
  fs::create_symlink(outside / "made.mp4", dataDir_ / "vantor_gif_ad.mp4");
  const auto run = Run();
  ASSERT_EQ(run.exitCode, 0) << run.output;
  for (const char* name : {"vantor_ad.jpg", "AD0.jpg", "vantor_gif_ad.mp4"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(fs::is_symlink(dataDir_ / name));
    EXPECT_EQ(fs::hard_link_count(dataDir_ / name), 1u);
  }
  EXPECT_EQ(fs::file_size(dataDir_ / "vantor_ad.jpg"), fs::file_size(kRoot / "creatives/menu_ad_L.jpg"));
  std::ifstream in(outside / "picture.jpg", std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), mine);
  EXPECT_FALSE(fs::exists(outside / "made.mp4"));
  fs::remove_all(outside);
}

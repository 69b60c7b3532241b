// The creative downloads against every network fault: the creatives already on disk and their
// day stamps stay as they were, nothing half-written is taken for a creative, no temporary is
// left, every download ends within its time-out, and start-up goes on after its bounded wait.

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/ads/HouseAdFixture.h"
#include "tests/support/FaultServer.h"

using engine::PlayerPrefs;
using testsupport::FaultServer;
using Mode = FaultServer::Mode;
namespace fs = std::filesystem;

namespace {

// Runs the house-ad downloads against a server that fails in a chosen way, then compares the
// files, day stamps and counters with what was planted beforehand. Write plants the files, and
// Temporaries finds what an unfinished download would leave beside them. The other two tests need
// no server: one gives whole and damaged bytes to LooksComplete, the other checks which leftover
// names RemoveStaleTemporaries takes.
void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Returns the names rather than a count, so a failed comparison prints what was left.
std::vector<std::string> Temporaries(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".part-") != std::string::npos) found.push_back(name);
  }
  return found;
}

}  // namespace

TEST_F(HouseAdTest, CreativeFaultsKeepTheCreativesOnDiskAndTheirStamps) {
  const struct {
    const char* name;
    Mode mode;
    std::string body;
    std::string contentType;
  } faults[] = {
      {"refused", Mode::Refuse, "", ""},
      {"accepts and never answers", Mode::Stall, "", ""},
      {"one byte per second", Mode::Trickle, Creative("menu_ad_L.jpg").substr(0, 64), ""},
      {"reset mid-body", Mode::ResetMidBody, "", ""},
      {"500 with an HTML page", Mode::ServerError, "", ""},
      {"100 MB body", Mode::HugeBody, "", ""},
      {"100 MB body of no stated length", Mode::HugeBodyUnannounced, "", ""},
      {"truncated picture", Mode::Truncated, Creative("menu_ad_L.jpg"), "image/jpeg"},
      {"an HTML page labelled as a picture", Mode::WrongContentType, "<html>Sign in to the Wi-Fi</html>", "image/jpeg"},
      // Whole as far as HTTP can tell (all the stated length arrived), yet only part of a picture.
      {"half a picture", Mode::Text, Creative("menu_ad_L.jpg").substr(0, Creative("menu_ad_L.jpg").size() / 2),
       "image/jpeg"},
  };
  const double savedTimeout = HouseAdFiles::downloadTimeoutSeconds;
  // Short enough that a silent server, or 64 bytes at one per second, hits the time-out instead of
  // finishing. The setting is shared by the whole process, so the old value is put back after the
  // loop.
  HouseAdFiles::downloadTimeoutSeconds = 0.5;
  // The portrait picture stands on disk while the picture faults serve the landscape one, so a
  // wrongly accepted download shows in the byte comparison.
  const std::string oldMenu = Creative("menu_ad_P.jpg");
  const std::string oldGif = Creative("gif_ad.mp4");
  const std::string oldBanner = Creative("minigames/bonebridge_L.jpg");
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    FaultServer server(f.mode, f.body, f.contentType);
    CommonData& c = data_->CommonData;
    c.MenuAd.VantorAd.Landscape_Link = server.url("/menu_L.jpg");
    c.GifAd.gameGifLink = server.url("/gif.mp4");
    c.MiniMoreGames.folderLocation = server.url("/mini/");
    c.MiniMoreGames.miniGamesPkg = {"com.a.one"};
    Write(HouseAdFiles::MenuAdPath(), oldMenu);
    Write(HouseAdFiles::GifAdPath(), oldGif);
    Write(HouseAdFiles::BannerPath(0), oldBanner);
    for (const char* key : {GameConstants_Vantor::PreviousAdPkg, GameConstants_Vantor::PreviousGifAdPkg}) {
      PlayerPrefs::SetString(key, "com.deadlane.skyraiders");
    }
    // Yesterday's stamp differs from the one a finished download writes, which is today's, so a
    // stamp set by mistake is noticed.
    PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, Yesterday());
    PlayerPrefs::SetString(GameConstants_Vantor::GifAD_DOWNLOADED, Yesterday());
    // The counter is static and outlives a round, so it is reset for the check against 0 below.
    DownloadMiniGamesTask::count = 0;
    menu_->isIntialized = false;
    engine::SceneManager::LoadSceneNow(0);
    int loads = 0;
    // Connected after the reload of scene 0, so that only the hub's own move to the next scene is
    // counted.
    auto conn = engine::SceneManager::sceneLoaded().Connect([&](engine::Scene& s) { loads += s.name() == "Next"; });
    hub_->menuAdWaitSeconds = 2;
    hub_->ContinueAfterStartupChecks();
    menu_->StartCoroutine(menu_->Initialize());
    gif_->StartCoroutine(gif_->DownloadGifAd());
    menu_->StartCoroutine(menu_->DownloadMiniMoreGames());
    Settle();
    // Zero here means that even the stalled and trickling requests were ended and not left running
    // behind the game.
    EXPECT_EQ(engine::WebRequest::InFlightCount(), 0u);
    // These frames must add up to more than the two seconds in menuAdWaitSeconds; a longer wait or
    // a smaller kDt needs more of them.
    engine::Engine::RunFrames(110, kDt);  // past the start-up's wait for the menu creative
    EXPECT_EQ(loads, 1);
    // A refused connection never becomes a request, so there is nothing to count in that mode.
    if (f.mode != Mode::Refuse) {
      EXPECT_GE(server.requests(), 3u) << "menu, GIF and banner were asked for";
    }
    EXPECT_FALSE(menu_->isIntialized);
    EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), oldMenu);
    EXPECT_EQ(ReadAll(HouseAdFiles::GifAdPath()), oldGif);
    EXPECT_EQ(ReadAll(HouseAdFiles::BannerPath(0)), oldBanner);
    EXPECT_FALSE(fs::exists(HouseAdFiles::IconPath(0))) << "no icon is asked for without its banner";
    EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED), Yesterday());
    EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::GifAD_DOWNLOADED), Yesterday());
    EXPECT_EQ(DownloadMiniGamesTask::count, 0);
    EXPECT_EQ(Temporaries(dataDir_), std::vector<std::string>{});
    server.Stop();
    // A stated length lets the client give up early, so less than a quarter of one body may go out
    // over all the requests together.
    if (f.mode == Mode::HugeBody) {
      EXPECT_LT(server.bytesSent(), FaultServer::kHugeBodyBytes / 4);
    } else if (f.mode == Mode::HugeBodyUnannounced) {
      // With no stated length the size shows only as bytes arrive, so each request may cost the
      // full creative limit. The extra 8u << 20, or 8,388,608 bytes, per request leaves room for
      // data sent but not yet read.
      EXPECT_LT(server.bytesSent(), server.requests() * (HouseAdFiles::kMaxCreativeBytes + (8u << 20)));
    }
  }
  HouseAdFiles::downloadTimeoutSeconds = savedTimeout;
}

TEST(HouseAdFiles, FinishedDownloadCountsByTheKindItsTargetNames) {
  const fs::path dir = fs::temp_directory_path() / ("deadlane-creative-check-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string jpeg = Creative("menu_ad_L.jpg");
  const std::string png = Creative("minigames/ghostkart_I.png");
  const std::string mp4 = Creative("gif_ad.mp4");
  // The cut points matter. A PNG closes with a 12-byte IEND chunk, so losing 20 bytes removes it
  // and damages the chunk before. Seven bytes of MP4 are one short of the 8-byte header that opens
  // its first box.
  const struct {
    const char* target;
    std::string bytes;
    bool complete;
  } cases[] = {
      {"vantor_ad.jpg", jpeg, true},
      {"AD0.jpg", jpeg.substr(0, jpeg.size() / 2), false},
      {"AD0_I.png", png, true},
      {"AD0_I.png", png.substr(0, png.size() - 20), false},
      {"AD1.jpg", "<html>502 Bad Gateway</html>", false},
      {"AD1.jpg", "", false},
      {"vantor_gif_ad.mp4", mp4, true},
      {"vantor_gif_ad.mp4", "<html>502 Bad Gateway</html>", false},
      {"vantor_gif_ad.mp4", mp4.substr(0, 7), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + ", " + std::to_string(c.bytes.size()) + " bytes");
    // The file has no extension, so the kind can come only from the target's name; the target
    // itself is never created.
    const std::string file = (dir / "finished").string();
    Write(file, c.bytes);
    EXPECT_EQ(HouseAdFiles::LooksComplete((dir / c.target).string(), file), c.complete);
  }
  // A file that does not exist counts as incomplete.
  EXPECT_FALSE(HouseAdFiles::LooksComplete((dir / "AD0.jpg").string(), (dir / "missing").string()));
  fs::remove_all(dir);
}

// What an earlier run's cut-short downloads left goes; every other file stays.
TEST_F(HouseAdTest, StaleTemporariesOfTheCreativesAreRemoved) {
  const std::vector<std::string> stale = {"vantor_ad.jpg.part-Ab12Cd", "vantor_gif_ad.mp4.part-000000",
                                          "AD0.jpg.part-zzzzzz", "AD12_I.png.part-A1b2C3"};
  // The stale names are a creative's name, .part- and six letters or digits. The kept ones each
  // miss in one way: a suffix of five or seven, ADx without a number, a banner ending in .png
  // without _I, files that are not creatives, and finished creatives.
  const std::vector<std::string> kept = {
      "vantor_ad.jpg",          "AD0.jpg.part-zzzzz",  "AD0.jpg.part-zzzzzzz", "ADx.jpg.part-zzzzzz",
      "secret.txt.part-Ab12Cd", "AD0.png.part-Ab12Cd", ".GameData.dat.Ab12Cd", "AD3_I.png"};
  for (const auto& name : stale) Write((dataDir_ / name).string(), "part");
  for (const auto& name : kept) Write((dataDir_ / name).string(), "keep");
  // The suffix "folder" has six letters, so the name alone would match; being a directory is what
  // must keep it.
  fs::create_directory(dataDir_ / "AD1.jpg.part-folder");
  HouseAdFiles::RemoveStaleTemporaries();
  for (const auto& name : stale) EXPECT_FALSE(fs::exists(dataDir_ / name)) << name;
  for (const auto& name : kept) EXPECT_TRUE(fs::exists(dataDir_ / name)) << name;
  EXPECT_TRUE(fs::is_directory(dataDir_ / "AD1.jpg.part-folder"));
}

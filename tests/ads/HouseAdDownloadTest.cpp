/*
 * Drives the menu, gif and mini-games downloads against the fixture's file host and checks request
 * counts, files on disk, stored prefs and the scene that start-up ends in. A test sets prefs and
 * server data first, starts a loader coroutine, then calls Settle() so that downloads and their
 * callbacks have run before it asserts. Menu and gif cases turn on a stored package and date text,
 * mini-games cases on whether the whole list arrived. Loops share one host and one set of prefs,
 * so they reset state per case and use count differences or separate folders. The last two tests
 * check the date rules alone, without the fixture.
 */
#include <filesystem>

#include "engine/Time.h"
#include "tests/ads/HouseAdFixture.h"

using engine::PlayerPrefs;
namespace fs = std::filesystem;

namespace {

// One row of the freshness table. When storePackage is false neither pref is written, so
// samePackage and stamp have no effect in that row.
struct FreshnessCase {
  const char* name;
  bool storePackage;  // a stamp exists at all
  bool samePackage;   // the stored package is the configured one
  std::string stamp;  // the stored date text
  bool downloads;
  bool finished;  // the step ends (kept or downloaded) in this run
};

}  // namespace

// Whether the menu creative on disk is kept, downloaded again or left alone, by the stored
// package and date text.
TEST_F(HouseAdTest, MenuCreativeFreshnessByStoredPackageAndDate) {
  // The last two rows show that a date text neither rule can read is not treated as an old one:
  // month 13 or a bare word leads to no request, and the step ends unfinished. The general-rules
  // rows use dashes instead of slashes and must still be recognised as today or yesterday.
  const std::vector<FreshnessCase> cases = {
      {"nothing stored", false, false, "", true, true},
      {"same package, today", true, true, TodayText(), false, true},
      {"same package, yesterday", true, true, Yesterday(), true, true},
      {"new package, today", true, false, TodayText(), true, true},
      {"same package, today by the general rules", true, true, HouseAdDates::Today().Format("yyyy-MM-dd"), false, true},
      {"same package, yesterday by the general rules", true, true,
       HouseAdDates::Today().AddDays(-1).Format("yyyy-MM-dd HH:mm:ss"), true, true},
      {"unreadable exact pattern", true, true, "13/45/2026 00:00:00", false, false},
      {"neither separator", true, true, "yesterday", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::DeleteAll();
    fs::remove(HouseAdFiles::MenuAdPath());
    // Puts Splash back as the active scene, so HubMovedOn() below can be true only through a load
    // made in this case.
    engine::SceneManager::LoadSceneNow(0);
    menu_->isIntialized = menu_->endedUnfinished = false;
    AwaitMenuAd();
    // The host logs requests for the whole test, so a case compares the growth of the count, not
    // the count itself.
    const int before = host_.Count("/menu_L.jpg");
    if (c.storePackage) {
      PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg,
                             c.samePackage ? "com.deadlane.skyraiders" : "com.other");
      PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, c.stamp);
    }
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    EXPECT_EQ(host_.Count("/menu_L.jpg") - before, c.downloads ? 1 : 0);
    EXPECT_EQ(menu_->isIntialized, c.finished);
    // Finished, or ended without a creative: either way start-up waits no longer.
    EXPECT_EQ(menu_->endedUnfinished, !c.finished);
    EXPECT_TRUE(HubMovedOn());
    // The file was removed at the top of the loop, so it exists now only if this case fetched it.
    // In the rows with today's date the step finishes although no file is there: the prefs decide,
    // not the disk.
    EXPECT_EQ(fs::exists(HouseAdFiles::MenuAdPath()), c.downloads);
    if (c.downloads) {
      EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), Creative("menu_ad_L.jpg"));
      // A download renews both prefs together: yesterday's text becomes today's, and "com.other"
      // becomes the configured package. Otherwise the next run would find the new file stale
      // again.
      EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED), TodayText());
      EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::PreviousAdPkg), "com.deadlane.skyraiders");
    }
  }
}

// The link is given an https scheme by cutting the four letters "http" off the host's url and
// putting "https" in front, so the address and path stay the same. The host speaks plain HTTP, so
// one logged request for /menu_P.jpg shows that the scheme was changed back before the download.
TEST_F(HouseAdTest, PortraitGameDownloadsThePortraitPictureOverPlainHttp) {
  hub_->isPotraitGame = true;
  // "https" anywhere in the link becomes "http".
  data_->CommonData.MenuAd.VantorAd.Portrait_Link = "https" + host_.url("/menu_P.jpg").substr(4);
  menu_->StartCoroutine(menu_->Initialize());
  Settle();
  EXPECT_EQ(host_.Count("/menu_P.jpg"), 1);
  EXPECT_EQ(host_.Count("/menu_L.jpg"), 0);
  EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), Creative("menu_ad_P.jpg"));
}

// Without reachability both steps report at once with whatever file is on disk.
TEST_F(HouseAdTest, NoReachabilityReportsAtOnceWithoutRequests) {
  engine::Application::Settings().reachability = engine::NetworkReachability::NotReachable;
  AwaitMenuAd();
  menu_->StartCoroutine(menu_->Initialize());
  gif_->StartCoroutine(gif_->DownloadGifAd());
  // Checked before Settle() and with no frame run since the coroutines started, so both flags must
  // be set inside StartCoroutine() itself.
  EXPECT_TRUE(menu_->isIntialized);
  EXPECT_TRUE(gif_->isDownloaded);
  Settle();
  EXPECT_TRUE(HubMovedOn());
  EXPECT_TRUE(host_.Requested().empty());
  // Both steps reported success with no creative on disk, so isIntialized being true does not mean
  // that a picture exists.
  EXPECT_FALSE(fs::exists(HouseAdFiles::MenuAdPath()));
}

// A failing download says nothing, finishes nothing, and leaves the creative already on disk
// whole (it is written under a temporary name first).
TEST_F(HouseAdTest, FailingDownloadStaysSilentUnfinishedAndKeepsTheOldFile) {
  host_.Fail("/menu_L.jpg");
  host_.Fail("/gif.mp4");
  { std::ofstream(HouseAdFiles::MenuAdPath(), std::ios::binary) << "old creative"; }
  // Yesterday's text for the configured package makes the menu step try a download, so the 404 is
  // really met. Today's text would end the step without a request.
  PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg, "com.deadlane.skyraiders");
  PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, Yesterday());
  const std::size_t logged = logs_.size();
  menu_->StartCoroutine(menu_->Initialize());
  gif_->StartCoroutine(gif_->DownloadGifAd());
  Settle();
  // Exactly one request: the failure was reached and not retried while Settle() ran.
  EXPECT_EQ(host_.Count("/menu_L.jpg"), 1);
  EXPECT_FALSE(menu_->isIntialized);
  EXPECT_FALSE(gif_->isDownloaded);
  // AwaitMenuAd() is not called in this test. In the freshness test, where it is, a step that ends
  // without a creative does move the hub on.
  EXPECT_FALSE(HubMovedOn());
  EXPECT_EQ(logs_.size(), logged);
  EXPECT_EQ(ReadAll(HouseAdFiles::MenuAdPath()), "old creative");
  // The old text stays, so the next run still sees a stale creative and tries the download again.
  EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::MENUAD_DOWNLOADED), Yesterday());
  for (const auto& entry : fs::directory_iterator(dataDir_)) {
    EXPECT_EQ(entry.path().filename().string().find(".part"), std::string::npos) << entry.path();
  }
}

// Start-up waits for the menu creative a bounded time, then goes on without it; a creative
// that arrives after that does not load the next scene again.
TEST_F(HouseAdTest, StartupWaitsForTheMenuCreativeAtMostItsLimit) {
  engine::SceneManager::SetBuildOrder({{"Splash", nullptr}, {"BaseScene", nullptr}, {"Next", nullptr}});
  int loads = 0;
  auto conn = engine::SceneManager::sceneLoaded().Connect([&](engine::Scene& s) { loads += s.name() == "Next"; });
  // Two seconds are 100 frames of 0.02 s. After 90 frames the next scene must not be loaded yet,
  // and 15 more (2.1 s in all) must have loaded it once.
  hub_->menuAdWaitSeconds = 2;
  hub_->ContinueAfterStartupChecks();
  EXPECT_TRUE(hub_->awaitingMenuAd);
  engine::Engine::RunFrames(90, kDt);  // 1.8 s
  EXPECT_EQ(loads, 0);
  engine::Engine::RunFrames(15, kDt);
  EXPECT_EQ(loads, 1);
  // The report comes after the bound has ended the wait, so there is nothing left for it to
  // release and the count stays at 1.
  hub_->OnVantorAdLoaded();
  engine::Engine::RunFrames(3, kDt);
  EXPECT_EQ(loads, 1);
}

// A menu-ad step that has ended without a creative ends start-up's wait for it at once, not
// after the bound; the step itself stays unfinished.
TEST_F(HouseAdTest, AMenuCreativeThatCannotArriveEndsTheStartupWaitAtOnce) {
  // One way for the step to end without a creative. A null stamp means that Yesterday() is stored,
  // which takes the step as far as the request that the host answers with 404; the other row ends
  // before any request.
  struct Case {
    const char* name;
    const char* stamp;  // "last_download_time"
  };
  const Case cases[] = {
      {"the download answers 404", nullptr},
      {"a stored date no rule reads", "the fifth of never"},
  };
  host_.Fail("/menu_L.jpg");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::SceneManager::LoadSceneNow(0);
    PlayerPrefs::SetString(GameConstants_Vantor::PreviousAdPkg, "com.deadlane.skyraiders");
    // The temporary string from Yesterday() lives until the end of this full expression, so its
    // c_str() is valid during the call. Keeping the pointer in a variable first would leave it
    // dangling.
    PlayerPrefs::SetString(GameConstants_Vantor::MENUAD_DOWNLOADED, c.stamp ? c.stamp : Yesterday().c_str());
    // A flag left set by the previous case would let ContinueAfterStartupChecks() go on without
    // waiting, and the ASSERT below would fail.
    menu_->isIntialized = menu_->endedUnfinished = false;
    hub_->ContinueAfterStartupChecks();
    ASSERT_TRUE(hub_->awaitingMenuAd);
    const double waitStarted = engine::Time::realtimeSinceStartup();
    menu_->StartCoroutine(menu_->Initialize());
    Settle();
    EXPECT_TRUE(HubMovedOn());
    // The clock is read before the step starts, so the span covers the request and its answer. One
    // second leaves room for both and is still far below the bound named in the message.
    EXPECT_LT(engine::Time::realtimeSinceStartup() - waitStarted, 1.0) << "held by the 10 s bound";
    EXPECT_FALSE(menu_->isIntialized);
    // Asked again in the same run, start-up does not wait for the step that has ended.
    engine::SceneManager::LoadSceneNow(0);
    hub_->ContinueAfterStartupChecks();
    // The test clears endedUnfinished only at the top of the loop, so here it still tells the hub
    // that the step is over.
    EXPECT_FALSE(hub_->awaitingMenuAd);
    engine::Engine::Frame(kDt);  // that load happens before the next case starts over
  }
}

TEST_F(HouseAdTest, StartupGoesOnOnceWhenTheMenuCreativeArrives) {
  int loads = 0;
  auto conn = engine::SceneManager::sceneLoaded().Connect([&](engine::Scene& s) { loads += s.name() == "Next"; });
  hub_->ContinueAfterStartupChecks();
  menu_->StartCoroutine(menu_->Initialize());
  Settle();
  EXPECT_EQ(loads, 1);
  hub_->OnVantorAdLoaded();  // a second report changes nothing
  engine::Engine::RunFrames(3, kDt);
  EXPECT_EQ(loads, 1);
  // A creative already finished moves on at once.
  hub_->ContinueAfterStartupChecks();
  engine::Engine::RunFrames(2, kDt);
  EXPECT_EQ(loads, 2);
}

// Another way on (the interstitial loaded while start-up still ran) ends the wait: the creative
// arriving afterwards does not load the next scene a second time.
TEST_F(HouseAdTest, AnotherWayOnEndsTheWaitForTheMenuCreative) {
  int loads = 0;
  auto conn = engine::SceneManager::sceneLoaded().Connect([&](engine::Scene& s) { loads += s.name() == "Next"; });
  hub_->ContinueAfterStartupChecks();
  // Called after the wait began and before the menu step starts, so the creative arrives when the
  // wait is already over. The step still finishes, but the one load counted below comes from this
  // call.
  hub_->OnAdmobInitialized();
  menu_->StartCoroutine(menu_->Initialize());
  Settle();
  EXPECT_TRUE(menu_->isIntialized);
  EXPECT_EQ(loads, 1);
}

// The gif file is not removed between cases, so its bytes are compared only after a download; the
// request count and the stored package show whether one took place.
TEST_F(HouseAdTest, GifCreativeKeptTheSameDayDownloadedTheNextOrForANewPackage) {
  struct Case {
    const char* name;
    std::string package;
    std::string stamp;
    bool downloads;
  };
  const std::vector<Case> cases = {
      {"same package, today", "com.deadlane.skyraiders", TodayText(), false},
      {"same package, yesterday", "com.deadlane.skyraiders", Yesterday(), true},
      {"new package", "com.other", TodayText(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case leaves this flag true, for a kept creative as well as for a new one, so without
    // the reset the check below would prove nothing after the first case.
    gif_->isDownloaded = false;
    PlayerPrefs::SetString(GameConstants_Vantor::PreviousGifAdPkg, c.package);
    PlayerPrefs::SetString(GameConstants_Vantor::GifAD_DOWNLOADED, c.stamp);
    const int before = host_.Count("/gif.mp4");
    gif_->StartCoroutine(gif_->DownloadGifAd());
    Settle();
    EXPECT_EQ(host_.Count("/gif.mp4") - before, c.downloads ? 1 : 0);
    EXPECT_TRUE(gif_->isDownloaded);
    EXPECT_EQ(PlayerPrefs::GetString(GameConstants_Vantor::PreviousGifAdPkg),
              c.downloads ? "com.deadlane.skyraiders" : c.package);
    if (c.downloads) {
      EXPECT_EQ(ReadAll(HouseAdFiles::GifAdPath()), Creative("gif_ad.mp4"));
    }
  }
}

namespace {

// One mini-games list and its outcome. The paths carry no case folder; the loop puts it in front
// when it talks to the host and cuts it off again before comparing.
struct MiniCase {
  const char* name;
  std::vector<std::string> packages;
  std::vector<std::string> failing;  // paths that answer 404
  std::vector<std::string> banners;  // paths of the banners asked for, in list order
  bool adopted;
};

}  // namespace

// The list is taken over whole or not at all. One missing banner or icon leaves miniMoregames
// empty and the version at 0, even if the other games' files arrived; success stores the version 4
// that the fixture configures.
TEST_F(HouseAdTest, MiniGamesListAdoptedOnlyWhenEveryIconArrived) {
  const std::vector<MiniCase> cases = {
      {"all arrive",
       {"com.a.one", "com.b.two", "com.c.three"},
       {},
       {"/mini/one_L.jpg", "/mini/two_L.jpg", "/mini/three_L.jpg"},
       true},
      {"second icon fails",
       {"com.a.one", "com.b.two", "com.c.three"},
       {"/mini/two_I.png"},
       {"/mini/one_L.jpg", "/mini/two_L.jpg", "/mini/three_L.jpg"},
       false},
      {"a banner fails, its icon is never asked for",
       {"com.a.one", "com.b.two"},
       {"/mini/one_L.jpg"},
       {"/mini/one_L.jpg", "/mini/two_L.jpg"},
       false},
      {"a package without a dot", {"solo"}, {}, {"/mini/solo_L.jpg"}, true},
  };
  // One file host for all cases (each in a folder of its own): two loopback servers at once
  // would only test the server library.
  int folder = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Gives /case1, /case2 and so on. Files, 404 marks and the request log stay in the host for
    // the whole test, so a shared folder would carry one case's failures and counts into the next.
    const std::string dir = "/case" + std::to_string(++folder);
    for (const auto& pkg : c.packages) {
      // The file name is the part after the last dot: "com.a.one" gives "one". "solo" has no dot
      // and is used whole.
      const std::string name = pkg.substr(pkg.rfind('.') == std::string::npos ? 0 : pkg.rfind('.') + 1);
      host_.Put(dir + "/mini/" + name + "_L.jpg", Creative("minigames/nightrunner_L.jpg"));
      host_.Put(dir + "/mini/" + name + "_I.png", Creative("minigames/nightrunner_I.png"));
    }
    for (const auto& path : c.failing) host_.Fail(dir + path);
    // The counter is static, so games completed in one case would otherwise count towards the next
    // one's total.
    DownloadMiniGamesTask::count = 0;
    // Clears what an earlier case may have adopted, so that an old list cannot pass for this
    // case's result, and leaves a version that differs from the configured 4.
    gameData_->GameData->miniMoregames.reset();
    gameData_->GameData->miniMoregamesVersion = 0;
    data_->CommonData.MiniMoreGames.folderLocation = host_.url(dir + "/mini/");
    data_->CommonData.MiniMoreGames.miniGamesPkg = c.packages;
    menu_->StartCoroutine(menu_->DownloadMiniMoreGames());
    Settle();
    std::vector<std::string> banners;
    for (const auto& path : host_.Requested()) {
      // rfind(x, 0) == 0 tests for a prefix, and the slash after the folder keeps /case1 from also
      // matching /case10. Cutting the folder turns /case2/mini/one_L.jpg into /mini/one_L.jpg, the
      // form used in the table.
      if (path.rfind(dir + "/", 0) == 0 && path.ends_with(".jpg")) banners.push_back(path.substr(dir.size()));
    }
    // Both lists are sorted, so the order in which the requests reached the host does not matter.
    // Duplicates stay in and would fail the comparison.
    std::sort(banners.begin(), banners.end());
    std::vector<std::string> expected = c.banners;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(banners, expected);
    for (const auto& path : c.failing) {
      if (path.ends_with(".jpg")) {
        // Cutting the six characters of "_L.jpg" turns /mini/one_L.jpg into /mini/one, and the
        // icon is then /mini/one_I.png. No request for it shows that an icon is asked for only
        // after its banner has arrived.
        EXPECT_EQ(host_.Count(dir + path.substr(0, path.size() - 6) + "_I.png"), 0);
      }
    }
    EXPECT_EQ(gameData_->GameData->miniMoregames.has_value(), c.adopted);
    EXPECT_EQ(gameData_->GameData->miniMoregamesVersion, c.adopted ? 4 : 0);
    if (c.adopted) {
      EXPECT_EQ(*gameData_->GameData->miniMoregames, c.packages);
      for (std::size_t i = 0; i < c.packages.size(); ++i) {
        // Files on disk are numbered by the game's position in the list, not named after its
        // package.
        EXPECT_TRUE(fs::exists(HouseAdFiles::BannerPath(static_cast<int>(i))));
        EXPECT_TRUE(fs::exists(HouseAdFiles::IconPath(static_cast<int>(i))));
      }
    }
    // No case has more than three games, so indexes 0 to 2 cover the files a case can leave. Left
    // in place, they would satisfy the exists checks of a later case.
    for (std::size_t i = 0; i < 3; ++i) {
      fs::remove(HouseAdFiles::BannerPath(static_cast<int>(i)));
      fs::remove(HouseAdFiles::IconPath(static_cast<int>(i)));
    }
  }
}

// A link that is not an http address fails that download only; a file:// link never copies a
// local file into the data folder.
TEST_F(HouseAdTest, UnparsableOrLocalLinkFailsOnlyThatDownload) {
  // The file really exists, so the missing creative below cannot be put down to a missing source.
  const std::string secret = (dataDir_ / "secret.txt").string();
  { std::ofstream(secret) << "private"; }
  // The links are refused for different reasons: two have a scheme other than http, one has no
  // host, and one has a space in its path.
  for (const std::string& link : {std::string("file://") + secret, std::string("ftp://127.0.0.1/x.jpg"),
                                  std::string("http://"), std::string("http://host/a b.jpg")}) {
    SCOPED_TRACE(link);
    EXPECT_FALSE(HouseAdFiles::IsDownloadable(link));
  }
  data_->CommonData.MenuAd.VantorAd.Landscape_Link = "file://" + secret;
  menu_->StartCoroutine(menu_->Initialize());
  Settle();
  EXPECT_FALSE(fs::exists(HouseAdFiles::MenuAdPath()));
  EXPECT_FALSE(menu_->isIntialized);
}

// "com.a.o ne" gives the file name "o ne", whose space makes the first link undownloadable. The
// second game still gets both files, stored under index 1 because numbering follows the list. The
// counter ends at 1 of 2, so the version stays 0.
TEST_F(HouseAdTest, LinksOfTheSecondGameStillDownloadWhenTheFirstIsMalformed) {
  host_.Put("/mini/two_L.jpg", Creative("minigames/ghostkart_L.jpg"));
  host_.Put("/mini/two_I.png", Creative("minigames/ghostkart_I.png"));
  data_->CommonData.MiniMoreGames.miniGamesPkg = {"com.a.o ne", "com.b.two"};
  menu_->StartCoroutine(menu_->DownloadMiniMoreGames());
  Settle();
  EXPECT_FALSE(fs::exists(HouseAdFiles::BannerPath(0)));
  EXPECT_EQ(ReadAll(HouseAdFiles::BannerPath(1)), Creative("minigames/ghostkart_L.jpg"));
  EXPECT_EQ(ReadAll(HouseAdFiles::IconPath(1)), Creative("minigames/ghostkart_I.png"));
  EXPECT_EQ(DownloadMiniGamesTask::count, 1);
  EXPECT_EQ(gameData_->GameData->miniMoregamesVersion, 0);
}

// Text() writes the date and drops the time: 15:30 becomes 00:00:00, which is why the results are
// compared with date.Date(). Day 18 cannot be read as a month, so a swapped order of day and month
// would show.
TEST(HouseAdDates, WrittenTextReadsBackAsTheSameDateByBothRules) {
  const auto date = *engine::DateTime::FromParts(2026, 12, 18, 15, 30, 0);
  const std::string text = HouseAdDates::Text(date);
  EXPECT_EQ(text, "12/18/2026 00:00:00");
  EXPECT_EQ(HouseAdDates::ParseExact(text), date.Date());
  EXPECT_EQ(HouseAdDates::ParseGeneral(text), date.Date());
}

TEST(HouseAdDates, ParsingRules) {
  using engine::DateTime;
  // std::nullopt means that the rule must refuse the text.
  struct Case {
    const char* text;
    std::optional<DateTime> exact;
    std::optional<DateTime> general;
  };
  const auto d = [](int y, int m, int day, int h = 0, int mi = 0, int s = 0) {
    return DateTime::FromParts(y, m, day, h, mi, s);
  };
  // The exact rule wants two-digit month and day and reads hours on a twelve-hour clock: 12:00:00
  // is midnight and 13:00:00 is refused, while the general rule reads them as noon and one in the
  // afternoon. The two agree at 00:00:00, the time that Text() writes. February 30 is refused by
  // both instead of rolling over into March.
  const std::vector<Case> cases = {
      {"01/02/2026 00:00:00", d(2026, 1, 2), d(2026, 1, 2)},
      {"01/02/2026 11:59:58", d(2026, 1, 2, 11, 59, 58), d(2026, 1, 2, 11, 59, 58)},
      {"01/02/2026 12:00:00", d(2026, 1, 2), d(2026, 1, 2, 12)},
      {"01/02/2026 13:00:00", std::nullopt, d(2026, 1, 2, 13)},
      {"1/2/2026 00:00:00", std::nullopt, d(2026, 1, 2)},
      {"02/30/2026 00:00:00", std::nullopt, std::nullopt},
      {"2026-01-02", std::nullopt, d(2026, 1, 2)},
      {"2026-01-02T07:08:09", std::nullopt, d(2026, 1, 2, 7, 8, 9)},
      {"1/2/2026 3:04:05 PM", std::nullopt, d(2026, 1, 2, 15, 4, 5)},
      {"01-02-2026", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"12/18/2026 00:00:00 trailing", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HouseAdDates::ParseExact(c.text), c.exact);
    EXPECT_EQ(HouseAdDates::ParseGeneral(c.text), c.general);
  }
}

// The level-complete, level-failed and pause pages: payout and texts, the video offers, the
// countdown, the level changes and what each page reports, with and without the hub.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "analytics/AnalyticsHandler_Vantor.h"
#include "engine/AtomicFile.h"
#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/ui/UIText.h"
#include "game/LevelComplePage.h"
#include "game/LevelFailPge.h"
#include "game/OnLevelFail.h"
#include "game/PausePage.h"
#include "hub/PluginManager.h"
#include "platform/analytics/AppsFlyerClient.h"
#include "tests/game/GameFixture.h"

using namespace engine;

namespace {

// The integer the preference store's file holds under the key once the writes under way are
// done: what a run killed now would find.
std::optional<int> OnDisk(const std::string& key) {
  // Writes may still be under way after a save, so without this wait the file could show an older
  // value.
  PlayerPrefs::WaitForWrites();
  std::string text;
  if (!AtomicFile::Read(PlayerPrefs::FilePath(), text)) return std::nullopt;
  // With exceptions turned off, a broken file parses to a discarded value, which is not an object
  // and so ends in nullopt below.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object() || !doc.contains(key) || !doc[key].contains("value")) return std::nullopt;
  return doc[key]["value"].get<int>();
}

// The hub without its start-up sequence.
class QuietHub : public PluginManager {
 public:
  // The tests set the hub's state themselves, such as isInternetAvailable, and end each video by
  // calling VideoWatchedSuccessfully.
  void Start() override {}
};

// Records the events names the analytics fan-out sends (one service stands for all three).
class EventRecorder : public platform::AppsFlyerClient {
 public:
  std::vector<std::string> events;
  void InitSDK(const std::string&, const std::string&) override {}
  void StartSDK() override {}
  void SendEvent(const std::string& name, const EventValues&) override { events.push_back(name); }
};

// The helpers build hidden pages, a manager wired to them and, if asked for, a hub. A test opens a
// page through the manager or directly, then checks its labels, the stored preferences, the
// reported events and whether a scene load followed.
class PagesTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    platform::AppsFlyerClient::Install(&recorder_);
    LoadGame();
  }
  void TearDown() override {
    // The recorder is a member of the fixture, so the installed pointer must be cleared before the
    // fixture goes away.
    platform::AppsFlyerClient::Install(nullptr);
    GameTest::TearDown();
  }

  // Tests with several cases call this again after Restart(), so it must set up everything a case
  // needs, including the normal time scale that a pause may have left at 0.
  void LoadGame() {
    SceneManager::SetBuildOrder({{"GamePlay", nullptr}, {"MainMenu", nullptr}});
    SceneManager::LoadSceneNow(0);
    Time::SetTimeScale(1);
  }

  // An online hub with the analytics fan-out.
  PluginManager& Hub() {
    auto& g = SceneManager::CreateObject("PluginManager");
    auto& hub = g.AddComponent<QuietHub>();
    hub.isInternetAvailable = true;
    SceneManager::CreateObject("AnalyticsHandler_Vantor").AddComponent<AnalyticsHandler_Vantor>();
    return hub;
  }

  // The label becomes a child of the page, so it is hidden and shown along with it.
  static UIText& Label(GameObject& page, const std::string& name) {
    GameObject& g = SceneManager::CreateObject(name);
    g.transform().SetParent(&page.transform(), false);
    return g.AddComponent<UIText>();
  }

  LevelComplePage& CompletePage() {
    GameObject& g = SceneManager::CreateObject("LevelComplete");
    auto& page = g.AddComponent<LevelComplePage>();
    page.totaldistance = &Label(g, "Distance");
    page.totalScore = &Label(g, "Score");
    page.totalZobiesKill = &Label(g, "Kills");
    page.cash = &Label(g, "Cash");
    // The page is left hidden so that its opening by the manager is what the tests observe.
    g.SetActive(false);
    return page;
  }

  LevelFailPge& FailPage() {
    GameObject& g = SceneManager::CreateObject("LevelFail");
    auto& page = g.AddComponent<LevelFailPge>();
    page.timer = &Label(g, "Timer");
    GameObject& offer = SceneManager::CreateObject("ContinueAd");
    offer.transform().SetParent(&g.transform(), false);
    GameObject& plain = SceneManager::CreateObject("NoThanks");
    plain.transform().SetParent(&g.transform(), false);
    // The offer starts visible and the plain choice hidden; the end of the countdown swaps the
    // two.
    plain.SetActive(false);
    page.continue_ad = &offer;
    page.nothanks = &plain;
    g.SetActive(false);
    return page;
  }

  // The level manager with the real pages (set before it wakes, as the scene does).
  static GameManager& WiredManager(std::vector<float> targets, LevelComplePage* complete, LevelFailPge* fail,
                                   PausePage* pause) {
    Prefab rig("GameManager", [=](GameObject& g) {
      auto& manager = g.AddComponent<GameManager>();
      manager.TargetDistance = targets;
      // A page passed as null leaves its field unset, so a test wires only the pages it needs.
      if (complete) manager._levelcompletepage = Weak<Component>(complete);
      if (fail) manager._levelfailpage = Weak<Component>(fail);
      if (pause) manager._pausePage = Weak<Component>(pause);
    });
    return *rig.Instantiate()->GetComponent<GameManager>();
  }

  static PausePage& MakePausePage() {
    GameObject& g = SceneManager::CreateObject("PausePage");
    auto& page = g.AddComponent<PausePage>();
    g.SetActive(false);
    return page;
  }

  // Frames until the scene load asked for has happened; true when one did.
  bool Reloaded() {
    // Only loads during this one 0.02 s frame are counted. Call it straight after the action under
    // test: a load that happened in an earlier frame would be missed. A false result also shows
    // that nothing was pending, at the cost of one frame of game time.
    int loads = 0;
    auto c = SceneManager::sceneLoaded().Connect([&](Scene&) { ++loads; });
    Engine::Frame(0.02f);
    return loads > 0;
  }

  // A label destroyed with its scene reads as "<gone>", so a comparison fails with a clear text
  // instead of going through a null reference.
  static std::string Text(const Weak<UIText>& t) { return t.Get() ? t->text() : "<gone>"; }

  EventRecorder recorder_;
};

TEST_F(PagesTest, TheCompletePagePaysFiftyCoinsPerKillAndShowsTheRun) {
  struct Case {
    const char* what;
    std::optional<int> stored;
    int kills;
    float path;  // world units driven: the distance is a thousandth of it, the score all of it
    int balance;
    const char* distance;
    const char* score;
  };
  // The pay is 50 per kill on top of the stored balance: 120 + 7 * 50 = 470. Distance and score
  // are cut, not rounded: 3970.9 shows "3" and "3970". A path of -1 marks the case where no car is
  // made.
  const Case cases[] = {
      {"7 kills on 120", 120, 7, 3970.9f, 470, "3", "Totoal Distance : 3970"},
      {"first run, no kills", std::nullopt, 0, 1234.5f, 0, "1", "Totoal Distance : 1234"},
      {"no car yet", 40, 2, -1, 140, "0", "Totoal Distance : 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LoadGame();
    // The page writes its pay to disk at once, so a case's balance outlives the restart.
    if (c.stored) {
      PlayerPrefs::SetInt("Currency", *c.stored);
    } else {
      // The balance of the case before is still on disk, so a first run has to be made by deleting
      // the key.
      PlayerPrefs::DeleteKey("Currency");
    }
    if (c.path >= 0) {
      // Handler() is called only for cases with a path; without it the page must cope with having
      // no car and show 0 for both distance and score.
      GameplayHandler& handler = Handler();
      handler.car()->SetPathLength(c.path);
    }
    LevelComplePage& page = CompletePage();
    GameManager& manager = WiredManager({1, 2, 3}, &page, nullptr, nullptr);
    // The count is static and the pay is worked out from it on opening, so it is set after the
    // manager is built and before the page is shown.
    GameManager::TotalZombiesKilled = c.kills;
    manager.ShowLevelComplete();
    EXPECT_TRUE(page.gameObject().activeSelf());
    // With no kills the balance is 0, which a plain read could not tell from a missing key. This
    // check and the default of -1 below show that the 0 was really stored.
    ASSERT_TRUE(PlayerPrefs::HasKey("Currency"));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency", -1), c.balance);
    EXPECT_EQ(Text(page.cash), std::to_string(c.balance));
    EXPECT_EQ(Text(page.totalZobiesKill), "Zombie Kills : " + std::to_string(c.kills));
    EXPECT_EQ(Text(page.totaldistance), c.distance);
    EXPECT_EQ(Text(page.totalScore), c.score);
  }
}

TEST_F(PagesTest, AWatchedVideoOnTheCompletePagePaysTheLevelAgainOnceAndStoresWhatItShows) {
  PluginManager& hub = Hub();
  PlayerPrefs::SetInt("Currency", 120);
  LevelComplePage& page = CompletePage();
  GameManager& manager = WiredManager({1, 2}, &page, nullptr, nullptr);
  GameManager::TotalZombiesKilled = 7;
  manager.ShowLevelComplete();
  ASSERT_EQ(PlayerPrefs::GetInt("Currency", 0), 470);
  EXPECT_EQ(OnDisk("Currency"), 470) << "the pay is written at once";

  // WatchVideo only leaves a callback with the hub; the hub call that follows stands for the end
  // of the video and decides the outcome.
  page.WatchVideo();
  hub.VideoWatchedSuccessfully(false);  // closed early: nothing changes
  EXPECT_TRUE(Logged("Reward Video fail or Closed..."));
  EXPECT_TRUE(page.gameObject().activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 470);

  page.WatchVideo();
  hub.VideoWatchedSuccessfully(true);
  EXPECT_TRUE(Logged("Reward Video Success..."));
  // The video pays the same 7 * 50 again: 470 + 350 = 820.
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 820);
  EXPECT_EQ(OnDisk("Currency"), 820) << "the video's pay is written at once";
  EXPECT_EQ(Text(page.cash), "820");
  EXPECT_FALSE(page.gameObject().activeSelf());
  // A second reward for the same opening pays nothing more.
  page.WatchVideo();
  hub.VideoWatchedSuccessfully(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 820);
  EXPECT_EQ(Text(page.cash), "820");

  // A callback that arrives after the scene went away touches nothing.
  page.gameObject().SetActive(true);
  page.WatchVideo();
  // Without a callback waiting in the hub, the last check would pass without testing anything.
  ASSERT_TRUE(hub.RewardSuccessEvent);
  SceneManager::LoadScene("GamePlay");
  ASSERT_TRUE(Reloaded());
  hub.VideoWatchedSuccessfully(true);
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 820);
}

TEST_F(PagesTest, NextLevelStoresTheFollowingLevelOnceAndReloads) {
  struct Case {
    const char* what;
    int stored;
    int storedAfter;
    int playedAfter;  // the level the reloaded manager plays
  };
  // Five targets give levels 0 to 4. Finishing level 4 stores 5, one past the end, and the next
  // manager brings that back to 4 when it wakes. That is why storedAfter and playedAfter differ in
  // the second case.
  const Case cases[] = {
      {"level 1 of five", 1, 2, 2},
      {"the last level", 4, 5, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LoadGame();
    PlayerPrefs::SetInt(GameManager::CurrentLevel, c.stored);
    LevelComplePage& page = CompletePage();
    WiredManager({10, 11, 12, 13, 14}, &page, nullptr, nullptr).ShowLevelComplete();
    page.NextLevel();
    // No frame runs between the two presses, so the page is still there for the second one; if it
    // counted, level 1 would move on to 3 instead of 2.
    page.NextLevel();  // a double press
    EXPECT_EQ(PlayerPrefs::GetInt(GameManager::CurrentLevel, 0), c.storedAfter);
    EXPECT_EQ(OnDisk(GameManager::CurrentLevel), c.storedAfter) << "the level is written before the reload";
    EXPECT_EQ(GameManager::LevelNo, c.storedAfter);
    ASSERT_TRUE(
        Logged("level " + std::to_string(c.stored) + " completed, stored level " + std::to_string(c.storedAfter)));
    ASSERT_TRUE(Reloaded());
    // A new manager is built in the reloaded scene and takes its level from the stored value,
    // which LevelNo then shows.
    WiredManager({10, 11, 12, 13, 14}, nullptr, nullptr, nullptr);
    EXPECT_EQ(GameManager::LevelNo, c.playedAfter);
  }
}

TEST_F(PagesTest, TheFailedPageOffersTheVideoForSevenSecondsAndAThirdThenThePlainChoice) {
  LevelFailPge& page = FailPage();
  WiredManager({1, 2}, nullptr, &page, nullptr).ShowLevelFailPage();
  GameObject* offer = page.continue_ad.Get();
  GameObject* plain = page.nothanks.Get();
  EXPECT_TRUE(page.gameObject().activeSelf());
  Engine::RunFrames(6, 0.05f);  // 0.30 s
  EXPECT_EQ(Text(page.timer), "") << "the count starts 0.35 s after opening";
  Engine::RunFrames(2, 0.05f);  // 0.40 s
  EXPECT_EQ(Text(page.timer), "5");
  // The run now stands at 0.40 + 138 * 0.05 = 7.30 s, just short of the end at 0.35 + 7 = 7.35 s.
  // The label goes from 5 to 0 over those seven seconds, so its numbers are not seconds.
  Engine::RunFrames(138, 0.05f);  // 7.30 s
  EXPECT_EQ(Text(page.timer), "1") << "0 is shown only when the count is over";
  EXPECT_TRUE(offer->activeSelf());
  EXPECT_FALSE(plain->activeSelf());
  Engine::RunFrames(2, 0.05f);  // 7.40 s
  EXPECT_EQ(Text(page.timer), "0");
  EXPECT_FALSE(offer->activeSelf());
  EXPECT_TRUE(plain->activeSelf());
}

TEST_F(PagesTest, TheFailedPagesVideoRestartsTheLevelWhateverItsOutcome) {
  // Both outcomes must lead to the reload, unlike on the complete page, where a video closed early
  // changes nothing.
  for (bool watched : {true, false}) {
    SCOPED_TRACE(watched);
    Restart();
    LoadGame();
    PluginManager& hub = Hub();
    LevelFailPge& page = FailPage();
    WiredManager({1, 2}, nullptr, &page, nullptr).ShowLevelFailPage();
    page.WatchVideo();
    // Reloaded() runs a frame itself, so a false here means that asking for the video did not
    // already request the restart.
    EXPECT_FALSE(Reloaded()) << "nothing happens while the video plays";
    hub.VideoWatchedSuccessfully(watched);
    EXPECT_TRUE(Logged(watched ? "Reward Video Success..." : "Reward Video fail or Closed..."));
    EXPECT_TRUE(Reloaded());
  }
  // No video to show (offline): the hub keeps the callback and the page stays as it is.
  Restart();
  LoadGame();
  PluginManager& hub = Hub();
  // Hub() marks the connection as available, so this has to come after it.
  hub.isInternetAvailable = false;
  LevelFailPge& page = FailPage();
  WiredManager({1, 2}, nullptr, &page, nullptr).ShowLevelFailPage();
  page.WatchVideo();
  EXPECT_FALSE(Reloaded());
  EXPECT_TRUE(page.gameObject().activeSelf());
  // The unanswered video must not block the page: the plain retry still reloads the level.
  page.Retry();
  EXPECT_TRUE(Reloaded());
}

TEST_F(PagesTest, WithoutTheHubThePagesWorkWithoutAdsOrReports) {
  PlayerPrefs::SetInt("Currency", 10);
  LevelComplePage& complete = CompletePage();
  LevelFailPge& fail = FailPage();
  GameManager& manager = WiredManager({1, 2}, &complete, &fail, nullptr);
  GameManager::TotalZombiesKilled = 3;
  manager.ShowLevelComplete();
  // The pay does not depend on the hub: 10 + 3 * 50 = 160.
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 160);
  complete.WatchVideo();  // does nothing
  EXPECT_TRUE(complete.gameObject().activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency", 0), 160);
  manager.ShowLevelFailPage();
  // These 8 s outlast the 7.35 s countdown, so the plain choice must have appeared without any
  // hub.
  Engine::RunFrames(160, 0.05f);
  EXPECT_TRUE(fail.nothanks->activeSelf());
  fail.WatchVideo();
  EXPECT_FALSE(Reloaded());
  // The recorder is installed, but this test never calls Hub(), which creates the analytics
  // fan-out, so no event can reach it.
  EXPECT_TRUE(recorder_.events.empty());
}

TEST_F(PagesTest, PausingFreezesTheGameAndLeavingThePageRunsTheNextSceneAtFullSpeed) {
  PausePage& page = MakePausePage();
  GameManager& manager = WiredManager({1, 2}, nullptr, nullptr, &page);
  Engine::Frame(0.1f);
  manager.ShowPausePaeg();
  EXPECT_TRUE(page.gameObject().activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f);
  const double frozen = Time::timeAsDouble();
  // One second of real time passes; the game clock is compared for exact equality, so even a tiny
  // advance would fail.
  Engine::RunFrames(10, 0.1f);
  EXPECT_EQ(Time::timeAsDouble(), frozen);
  page.Close();
  EXPECT_FALSE(page.gameObject().activeSelf());
  EXPECT_EQ(Time::timeScale(), 0.0f) << "closing alone does not resume";

  struct Case {
    const char* what;
    // A pointer to the page's method lets retry and main menu share the same steps and checks.
    void (PausePage::*action)();
    const char* scene;
  };
  const Case cases[] = {{"retry", &PausePage::Retry, "GamePlay"}, {"main menu", &PausePage::MainMenu, "MainMenu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LoadGame();
    PausePage& p = MakePausePage();
    WiredManager({1, 2}, nullptr, nullptr, &p).ShowPausePaeg();
    // The freeze is asserted first; otherwise a time scale of 1 after the load could mean that it
    // had never been 0.
    ASSERT_EQ(Time::timeScale(), 0.0f);
    (p.*c.action)();
    ASSERT_TRUE(Reloaded());
    EXPECT_EQ(SceneManager::GetActiveScene().name(), c.scene);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // The scale alone could be right while the clock stood still, so one more frame must move the
    // game time.
    const double before = Time::timeAsDouble();
    Engine::Frame(0.1f);
    EXPECT_GT(Time::timeAsDouble(), before);
  }
}

TEST_F(PagesTest, EachPageReportsItsPages) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
  };
  // The lists hold the event names in the order they are sent and are compared whole, so an extra,
  // missing or swapped event fails the case.
  const Case cases[] = {
      {"complete", {"LC_page", "LC_page"}},
      {"failed", {"LC_page", "LF_page"}},
      {"pause", {"Pause_page"}},
      {"pause, then retry", {"Pause_page", "LC_page"}},
      {"pause, then main menu", {"Pause_page", "LC_page"}},
      {"the other failed page", {"LF_page"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    LoadGame();
    // The fan-out must exist before the manager and the pages report anything, or their events
    // would not be recorded.
    Hub();
    LevelComplePage& complete = CompletePage();
    LevelFailPge& fail = FailPage();
    PausePage& pause = MakePausePage();
    GameObject& other = SceneManager::CreateObject("OnLevelFail");
    OnLevelFail& onFail = other.AddComponent<OnLevelFail>();
    other.SetActive(false);
    GameManager& manager = WiredManager({1, 2}, &complete, &fail, &pause);
    recorder_.events.clear();  // the manager's own Game_Page
    const std::string what = c.what;
    if (what == "complete") manager.ShowLevelComplete();
    if (what == "failed") manager.ShowLevelFailPage();
    // rfind with position 0 tests for a prefix, so all three pause cases open the page here, and
    // two of them then go on to leave it below.
    if (what.rfind("pause", 0) == 0) manager.ShowPausePaeg();
    if (what == "pause, then retry") pause.Retry();
    if (what == "pause, then main menu") pause.MainMenu();
    // The message goes to an object that is switched off, and the check further down expects Open
    // to have switched it on.
    if (what == "the other failed page") other.SendMessage("Open", "");
    EXPECT_EQ(recorder_.events, c.events);
    if (what == "the other failed page") {
      EXPECT_TRUE(other.activeSelf());
      EXPECT_EQ(OnLevelFail::Instance, &onFail);
    }
  }
}

TEST_F(PagesTest, TheOtherFailedPageCountsOnlyWhenAskedAndItsVideoOnlyLogs) {
  PluginManager& hub = Hub();
  GameObject& g = SceneManager::CreateObject("OnLevelFail");
  auto& page = g.AddComponent<OnLevelFail>();
  page.timer = &Label(g, "Timer");
  GameObject& offer = SceneManager::CreateObject("ContinueAd");
  offer.transform().SetParent(&g.transform(), false);
  page.continue_ad = &offer;
  g.SetActive(false);
  page.Open();
  // Ten seconds pass, more than a full countdown, and the label stays empty: opening this page
  // does not start the count by itself.
  Engine::RunFrames(200, 0.05f);
  EXPECT_EQ(Text(page.timer), "");
  EXPECT_TRUE(offer.activeSelf());
  page.StartCountdown();
  // This is 7.05 s after the request. Here the seven seconds run from the call, without the 0.35 s
  // that the other failed page waits first.
  Engine::RunFrames(141, 0.05f);
  EXPECT_EQ(Text(page.timer), "0");
  EXPECT_FALSE(offer.activeSelf());
  page.WatchVideoToContinue();
  hub.VideoWatchedSuccessfully(true);
  EXPECT_TRUE(Logged("Reward Video Success..."));
  // On the other failed page a watched video restarts the level; here it leaves only the log line,
  // and the reload comes from Retry.
  EXPECT_FALSE(Reloaded());
  page.Retry();
  EXPECT_TRUE(Reloaded());
}

}  // namespace

#include <filesystem>

#include "ads/SliderMenuAdHandler.h"
#include "ads/SliderView_Vantor.h"
#include "app/scenes/HouseAdContent.h"
#include "app/scenes/StoreContent.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/ui/UIImage.h"
#include "store/SubscriptionHandler.h"
#include "tests/ads/HouseAdFixture.h"
#include "tests/support/Picture.h"

namespace fs = std::filesystem;
using engine::SceneManager;

namespace {

class MenuAdPageTest : public HouseAdTest {
 protected:
  void SetUp() override {
    HouseAdTest::SetUp();
    options_.nextScene = "Next";
    // The app's own package. A menu ad is excluded when this name is in excludeMenuAds; the list
    // set below names another package, so the ad is allowed by default.
    engine::Application::Settings().identifier = "com.deadlane.highway";
    data_->CommonData.MenuAd.excludeMenuAds = {"com.deadlane.nightrunner"};
    data_->BaseData.MenuAds = {ADS::VANTOR};
    // The builder captures this and reads options_ when the scene loads, so a test can still
    // change options_ up to its call of OpenPage().
    SceneManager::SetBuildOrder(
        {{"Splash", nullptr},
         {"BaseScene", [this](engine::Scene& s) { HouseAdContent::BuildBaseScene(s, options_); }},
         {"Next", nullptr}});
  }

  void PutCreative(const std::string& bytes) { std::ofstream(HouseAdFiles::MenuAdPath(), std::ios::binary) << bytes; }

  // Loads the page and runs a few frames: it has decided by then.
  void OpenPage() {
    SceneManager::LoadSceneNow(1);
    engine::Engine::RunFrames(3, kDt);
  }
  // Goes from the page to its panel and stops at the first missing one, so a page that was never
  // made counts as not shown.
  bool PanelShown() const {
    return MenuAdHandler_Vantor::Instance && MenuAdHandler_Vantor::Instance->MenuAd.Get() &&
           MenuAdHandler_Vantor::Instance->MenuAd.Get()->activeSelf();
  }
  // Turns at most 30 frames (0.6 s) and stops as soon as the next scene is active.
  bool WentOn() {
    for (int i = 0; i < 30 && SceneManager::GetActiveScene().name() != "Next"; ++i) engine::Engine::Frame(kDt);
    return SceneManager::GetActiveScene().name() == "Next";
  }

  AppOptions options_;
};

}  // namespace

// Cases in which the page shows nothing and goes straight on to the next scene.
TEST_F(MenuAdPageTest, GoesStraightOnWhenThereIsNothingToShow) {
  struct Case {
    const char* name;
    std::vector<ADS> menuAds;
    bool excluded;
    std::optional<std::string> file;
    bool promotedInstalled;
  };
  const std::string picture = Creative("menu_ad_L.jpg");
  const std::vector<Case> cases = {
      {"[ADMOB, VANTOR] tries only ADMOB, with no interstitial loaded",
       {ADS::ADMOB, ADS::VANTOR},
       false,
       picture,
       false},
      {"excluded package, VANTOR first", {ADS::VANTOR}, true, picture, false},
      {"no creative on disk", {ADS::VANTOR}, false, std::nullopt, false},
      {"the creative is not a picture", {ADS::VANTOR}, false, std::string("<html>oops</html>"), false},
      {"the creative is too large for its share of the memory",
       {ADS::VANTOR},
       false,
       testsupport::UniformPng16(4096),
       false},
      {"the promoted game is installed", {ADS::VANTOR}, false, picture, true},
      {"no menu ads configured", {}, false, picture, false},
      {"a network the page cannot show", {ADS::UNITY}, false, picture, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MenuAdHandler_Vantor::ResetRun();
    SceneManager::LoadSceneNow(0);
    data_->BaseData.MenuAds = c.menuAds;
    data_->CommonData.MenuAd.excludeMenuAds = {c.excluded ? "com.deadlane.highway" : "com.deadlane.nightrunner"};
    fs::remove(HouseAdFiles::MenuAdPath());
    if (c.file) PutCreative(*c.file);
    DesktopNativePlugin::Config().installedApps.clear();
    if (c.promotedInstalled) DesktopNativePlugin::Config().installedApps.insert("com.deadlane.skyraiders");
    hub_->LoadedAd = ADS::NONE;
    OpenPage();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(WentOn());
    EXPECT_EQ(MenuAdHandler_Vantor::shownAd, ADS::NONE);
  }
}

TEST_F(MenuAdPageTest, HouseCreativeShowsAtItsLoadedSizeAndCloseMovesOnOnce) {
  struct Case {
    bool portrait;
    const char* file;
    int width, height;
  };
  // The same size has to come out of PictureSize(), the loaded texture and the sprite's rect: 600
  // x 372 for landscape, 338 x 600 for portrait.
  for (const Case& c : {Case{false, "menu_ad_L.jpg", 600, 372}, Case{true, "menu_ad_P.jpg", 338, 600}}) {
    SCOPED_TRACE(c.file);
    MenuAdHandler_Vantor::ResetRun();
    SceneManager::LoadSceneNow(0);
    hub_->isPotraitGame = c.portrait;
    EXPECT_EQ(MenuAdHandler_Vantor::PictureSize(c.portrait), std::make_pair(c.width, c.height));
    PutCreative(Creative(c.file));
    data_->CommonData.MiniMoreGames.miniGamesPkg = {"com.a.one"};
    int loads = 0;
    auto conn = SceneManager::sceneLoaded().Connect([&](engine::Scene& s) { loads += s.name() == "Next"; });
    OpenPage();
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(MenuAdHandler_Vantor::shownAd, ADS::VANTOR);
    EXPECT_TRUE(MenuAdHandler_Vantor::isAdLoaded);
    MenuAdHandler_Vantor& page = *MenuAdHandler_Vantor::Instance;
    ASSERT_TRUE(page.menuAdTexture);
    EXPECT_EQ(page.menuAdTexture->width, c.width);
    EXPECT_EQ(page.menuAdTexture->height, c.height);
    const auto& sprite = page.menuAd.Get()->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect().width, static_cast<float>(c.width));
    EXPECT_EQ(sprite->rect().height, static_cast<float>(c.height));
    EXPECT_EQ(sprite->pivot(), engine::Vector2(0, 0));
    // 0.4 s with no input: the page must not move on by itself.
    engine::Engine::RunFrames(20, kDt);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "BaseScene");  // waits for its close control
    // The second call stands for a repeated tap on the close control. It must not load the next
    // scene again, so the count stays at 1.
    page.Close();
    page.Close();
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(WentOn());
    EXPECT_EQ(loads, 1);
    // The configured mini-games version differs from the record's: their download started.
    Settle();
    // A portrait game asks for the banner without "_L". Neither file was put on the host, so the
    // answer is 404, but the host logs a request before looking it up. As nothing is adopted, the
    // version still differs in the second case and a download starts there too.
    EXPECT_EQ(host_.Count(c.portrait ? "/mini/one.jpg" : "/mini/one_L.jpg"), 1);
  }
}

TEST_F(MenuAdPageTest, OneMenuAdPerRunAndTheAppsReturnClosesIt) {
  PutCreative(Creative("menu_ad_L.jpg"));
  OpenPage();
  ASSERT_TRUE(PanelShown());
  // Leaving and returning get a frame each, so that the page can notice both changes. Close() is
  // not called here.
  engine::Application::SetPaused(true);
  engine::Engine::Frame(kDt);
  engine::Application::SetPaused(false);
  engine::Engine::Frame(kDt);
  EXPECT_TRUE(WentOn());
  // The page again in the same run: no second menu ad.
  OpenPage();
  // The creative is still on disk and ResetRun() was not called, so what holds the panel back is
  // the ad already shown in this run.
  EXPECT_FALSE(PanelShown());
  EXPECT_TRUE(WentOn());
}

TEST_F(MenuAdPageTest, AutoCloseMovesOnAfterItsSecondsOfGameTime) {
  // Set before OpenPage(), because the builder hands the options to the page while the scene
  // loads.
  options_.headless = true;
  PutCreative(Creative("menu_ad_L.jpg"));
  OpenPage();
  ASSERT_TRUE(PanelShown());
  // Stops ten frames short of the closing time, and OpenPage() has run three already, so the page
  // must still be active here. The 30 frames of WentOn() then cover the rest.
  engine::Engine::RunFrames(static_cast<int>(HouseAdContent::kHeadlessCloseSeconds / kDt) - 10, kDt);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "BaseScene");
  EXPECT_TRUE(WentOn());
}

// This test puts no creative on disk, so the page has nothing to show and would go on at once.
// Going on to itself would load the same page again, so it stays and logs why.
TEST_F(MenuAdPageTest, ANextSceneNamingThePageItselfKeepsThePage) {
  options_.nextScene = "BaseScene";
  OpenPage();
  engine::Engine::RunFrames(30, kDt);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "BaseScene");
  EXPECT_TRUE(Logged("next scene is this page's own scene"));
}

namespace {

class SliderTest : public HouseAdTest {
 protected:
  void SetUp() override {
    HouseAdTest::SetUp();
    // The width matters to the drag tests: a quarter of 1280 is 320, the distance a long drag has
    // to exceed.
    engine::Screen::SetSize(1280, 720);
    gameData_->GameData->miniMoregames = std::vector<std::string>{"com.a.one", "com.b.two", "com.c.three"};
    // The same version as the fixture's server data, so the stored list counts as current.
    gameData_->GameData->miniMoregamesVersion = 4;
    for (int i = 0; i < 3; ++i) {
      std::ofstream(HouseAdFiles::BannerPath(i), std::ios::binary) << Creative("minigames/ghostkart_L.jpg");
      std::ofstream(HouseAdFiles::IconPath(i), std::ios::binary) << Creative("minigames/ghostkart_I.png");
    }
    SceneManager::SetBuildOrder(
        {{"Splash", nullptr}, {"MainMenu", [](engine::Scene& s) { HouseAdContent::BuildMenuPromotions(s, 3); }}});
  }

  // The installed apps are set before the scene loads, since the handler's package list is
  // expected to leave them out as soon as the menu is open.
  void OpenMenu(std::set<std::string> installed) {
    DesktopNativePlugin::Config().installedApps = std::move(installed);
    SceneManager::LoadSceneNow(1);
    Settle();
  }

  SliderMenuAdHandler& Handler() const { return *SliderMenuAdHandler::Instance; }
  // Opens the slider from its icon; it builds its banners when it first starts.
  SliderView_Vantor& OpenSlider() {
    Handler().OnIconClick();
    Settle();
    return *SliderView_Vantor::Instance;
  }
  std::vector<bool> DotsShown() const {
    std::vector<bool> shown;
    for (const auto& dot : Handler().Dots) shown.push_back(dot.Get()->gameObject().activeSelf());
    return shown;
  }

  // Press at x, move by the steps (one frame each), release.
  void Drag(float x, const std::vector<float>& moves) {
    engine::Input::SetMousePosition({x, 360});
    engine::Input::SetMouseButton(0, true);
    engine::Engine::Frame(kDt);
    for (float dx : moves) {
      x += dx;
      engine::Input::SetMousePosition({x, 360});
      engine::Engine::Frame(kDt);
    }
    engine::Input::SetMouseButton(0, false);
    engine::Engine::Frame(kDt);
  }
};

}  // namespace

TEST_F(SliderTest, EveryGameInstalledBuildsNothing) {
  // With all three games installed no package is left, so the icon stays hidden. The slider is
  // opened all the same, to show that it copes with an empty row.
  OpenMenu({"com.a.one", "com.b.two", "com.c.three"});
  EXPECT_TRUE(Handler().pkgs.empty());
  EXPECT_FALSE(Handler().SliderMenuAdIcon.Get()->activeSelf());
  SliderView_Vantor& view = OpenSlider();
  EXPECT_EQ(view.childCount, 0);
  EXPECT_TRUE(view.items.empty());
  EXPECT_EQ(DotsShown(), (std::vector<bool>{false, false, false}));
  Drag(600, {40, 40});  // nothing to move to, nothing breaks
  EXPECT_EQ(view.ShowingItem, 0);
}

TEST_F(SliderTest, SecondOfThreeInstalledBuildsBannersZeroAndTwo) {
  OpenMenu({"com.b.two"});
  EXPECT_EQ(Handler().pkgs, (std::vector<std::string>{"com.a.one", "com.c.three"}));
  ASSERT_TRUE(Handler().SliderMenuAdIcon.Get()->activeSelf());
  ASSERT_TRUE(Handler().SliderMenuAdIcon.Get()->GetComponent<engine::UIImage>()->sprite());
  SliderView_Vantor& view = OpenSlider();
  // Sets a known starting banner for the steps below.
  view.ShowingItem = 0;
  engine::Engine::Frame(kDt);
  EXPECT_EQ(view.childCount, 2);
  // Dots are shown by the game's position in the full list, so the installed second game hides the
  // middle dot.
  EXPECT_EQ(DotsShown(), (std::vector<bool>{true, false, true}));
  // Each banner shows its picture.
  for (const auto& item : view.items) {
    const auto* picture = item.Get()->GetComponentInChildren<engine::UIImage>(true);
    ASSERT_TRUE(picture && picture->sprite() && picture->sprite()->texture());
    EXPECT_EQ(picture->sprite()->texture()->width, 600);
  }
  // The highlight follows the banner number, not the game's position.
  const auto dotSprite = [&](int i) { return Handler().Dots[static_cast<std::size_t>(i)].Get()->sprite(); };
  EXPECT_EQ(dotSprite(0), view.CheckedImage);
  EXPECT_EQ(dotSprite(2), view.UnCheckedImage);
  view.Arrow("Right");
  engine::Engine::Frame(kDt);
  EXPECT_EQ(view.ShowingItem, 1);
  EXPECT_EQ(dotSprite(1), view.CheckedImage);
  EXPECT_EQ(dotSprite(2), view.UnCheckedImage);
  // With two banners, a step right from banner 1 wraps round to 0. "Up" is not a direction the
  // slider moves in and leaves the index alone.
  view.Arrow("Right");
  EXPECT_EQ(view.ShowingItem, 0);
  view.Arrow("Up");
  EXPECT_EQ(view.ShowingItem, 0);
  Handler().OnSliderAdClose();
  EXPECT_FALSE(Handler().SliderMenuAd.Get()->activeSelf());
}

TEST_F(SliderTest, DragsMoveOneBannerWithWrappingAndTheRowEasesThere) {
  OpenMenu({});
  SliderView_Vantor& view = OpenSlider();
  view.ShowingItem = 0;
  ASSERT_EQ(view.childCount, 3);
  // Two moves of 20 end the drag while still moving. A drag to the right goes one banner back, and
  // from 0 that wraps to 2.
  Drag(400, {20, 20});  // a drag to the right on the first banner
  EXPECT_EQ(view.ShowingItem, 2);
  Drag(800, {-20, -20});  // to the left from the last
  EXPECT_EQ(view.ShowingItem, 0);
  // The last move is 0, so the pointer is at rest on release and the whole distance decides: 400
  // is more than 320 and goes back from 0 to 2, while the 200 of the next drag changes nothing.
  Drag(100, {0, 400, 0});  // long drag, still at release: more than a quarter of the screen
  EXPECT_EQ(view.ShowingItem, 2);
  Drag(100, {0, 200, 0});  // not more than a quarter (320): stays
  EXPECT_EQ(view.ShowingItem, 2);
  // The row reaches the banner's place, -(page width x banner), after enough frames.
  engine::Engine::RunFrames(200, kDt);
  auto& row = engine::RectTransform::Of(*view.Content.Get());
  // The comparison is exact, so the easing has to land on the place and not merely come near it.
  // 200 frames give it 4 s.
  EXPECT_EQ(row.anchoredPosition().x, -(view.PageWidth() * 2));
}

TEST_F(SliderTest, SnapSpeedIsTheLastMoveBoundedBetweenFiftyAndAHundred) {
  OpenMenu({});
  SliderView_Vantor& view = OpenSlider();
  struct Case {
    float lastMove;
    float speed;
  };
  // A last move smaller than 30 in size gives 50, one from 30 to 100 is used as it is with its
  // sign, and a larger one gives 100. So 30 stays 30 and -75 stays -75, while -29 and -400 become
  // the positive 50 and 100.
  for (const Case& c :
       {Case{10, 50}, Case{-29, 50}, Case{30, 30}, Case{-75, -75}, Case{100, 100}, Case{101, 100}, Case{-400, 100}}) {
    SCOPED_TRACE(c.lastMove);
    Drag(640, {c.lastMove});
    EXPECT_EQ(view.delta.x, c.speed);
  }
  Drag(640, {0});  // no movement: the slow speed
  EXPECT_EQ(view.delta.x, 50);
}

// In the menu as the game builds it (the promotions and the store's subscription page), the
// corner icon stays hidden while the subscription page is shown.
TEST_F(SliderTest, TheIconStaysHiddenWhileTheSubscriptionPageIsShown) {
  // Replaces the fixture's build order with a menu that also holds the store. OpenMenu() loads by
  // index, so the menu has to stay at 1.
  SceneManager::SetBuildOrder({{"Splash", nullptr}, {"MainMenu", [](engine::Scene& s) {
                                                       HouseAdContent::BuildMenuPromotions(s, 3);
                                                       StoreContent::BuildMenuStore(s);
                                                     }}});
  OpenMenu({});
  ASSERT_TRUE(SubscriptionHandler::Instance);
  // Shown, closed, shown again: the last round checks that an icon which has become visible is
  // hidden once more.
  for (bool pageShown : {true, false, true}) {
    SCOPED_TRACE(pageShown ? "page shown" : "page closed");
    if (pageShown) {
      SubscriptionHandler::Instance->ShowSubscriptionPage();
    } else {
      SubscriptionHandler::Instance->Cancel();
    }
    // Closing the slider is a moment at which the icon could be switched on again, so the check
    // comes after it, once loading has settled.
    Handler().OnSliderAdClose();  // picks a new icon
    Settle();
    EXPECT_EQ(Handler().SliderMenuAdIcon.Get()->activeSelf(), !pageShown);
  }
}

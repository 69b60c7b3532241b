// Where presses land on the game's own pages as the scene content builds them: the menu's
// Play button at any window size, the HUD's pause button and its result notice, and what the
// HUD shows of the level. Pixel-free: hits come from the engine's raycaster.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/scenes/GameScenes.h"
#include "app/scenes/HudView.h"
#include "app/scenes/MenuWorld.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Prefab.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIImage.h"
#include "engine/ui/UIRaycaster.h"
#include "engine/ui/UIText.h"
#include "game/GameManager.h"
#include "game/Shoot.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/InterfaceQueries.h"
#include "tests/support/UiElement.h"

using namespace engine;
using testsupport::ControlAt;

namespace {

// Counts the openings of a page the level asks for.
class PageProbe : public Component {
 public:
  int opened = 0;
  // The level opens a page by sending it the message "Open", so a component that answers to that
  // name can stand in for a real page.
  void Awake() override {
    RegisterMessage("Open", [this](const std::string&) { ++opened; });
  }
};

class GamePagesLayoutTest : public EngineTest {
 protected:
  // These two counters are static and outlive a test, so each test starts them from known values.
  void SetUp() override {
    EngineTest::SetUp();
    Screen::SetSize(1280, 720);
    GameManager::TotalZombiesKilled = 0;
    Shoot::BulletCount = 100;
  }

  static void Step() { Engine::Frame(1.0f / 60); }
  static void Tap(Vector2 p) { ui_test::Tap(p, Step); }
  static std::string TextOf(const std::string& object) {
    GameObject* g = SceneManager::Find(object);
    const UIText* t = g ? g->GetComponent<UIText>() : nullptr;
    return t ? t->text() : "<missing>";
  }
  // The menu scene as the game builds it, with a stand-in game scene to start.
  static void LoadMenu() {
    SceneManager::SetBuildOrder({{"Splash", nullptr},
                                 {"MainMenu", [](Scene& s) { GameScenes::BuildMenu(s, GameSceneOptions{}); }},
                                 {"GamePlay", nullptr}});
    SceneManager::LoadSceneNow(1);
    SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
    Step();
  }
};

TEST_F(GamePagesLayoutTest, TheMenuKeepsItsPlayButtonInTheMiddleAtEveryWindowSize) {
  struct Case {
    int width, height;
    Vector2 play;    // the button's middle, 40 below the screen's middle at 1280 × 720
    Vector2 beside;  // just left of the button
  };
  // The second point lies 150 left of the middle before scaling: at 1.5 that is 960 - 225 = 735.
  // At 800 × 600 the scale is 0.7217, which puts the button's middle at about 271 and the point
  // left of it at about 292, rounded outwards to 290.
  const Case cases[] = {
      {1280, 720, {640, 320}, {490, 320}},
      {1920, 1080, {960, 480}, {735, 480}},               // scaled by 1.5
      {800, 600, {400, 300 - 40 * 0.7217f}, {290, 271}},  // scaled by sqrt(800/1280 * 600/720)
  };
  LoadMenu();
  // No frame runs between the resize and the raycast, so the hit must already follow the new
  // window size.
  for (const auto& c : cases) {
    Screen::SetSize(c.width, c.height);
    EXPECT_EQ(ControlAt(c.play), "PlayButton") << c.width << "x" << c.height;
    EXPECT_EQ(ControlAt(c.beside), "") << c.width << "x" << c.height;
  }
  Screen::SetSize(1280, 720);
  // The tap takes two frames, and the step after it gives the scene change time to happen.
  Tap({640, 320});
  Step();
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "GamePlay");
}

TEST_F(GamePagesLayoutTest, TheMenuShowsTheHighwayBehindItDimmedUnderACameraDriftingSlowly) {
  LoadMenu();
  const Camera* camera = Camera::main();
  ASSERT_NE(camera, nullptr) << "the menu's world is seen through a camera";
  for (const char* name : {"MenuWorldCar", "MenuWorldRoad_1", "MenuWorldZombie_0", "MenuWorldZombie_2"}) {
    EXPECT_NE(SceneManager::Find(name), nullptr) << name;
  }
  const auto* backdrop = SceneManager::Find("MenuBackdrop")->GetComponent<UIImage>();
  EXPECT_GT(backdrop->color.a, 0.3f) << "dimmed, so the menu reads over it";
  EXPECT_LT(backdrop->color.a, 0.9f) << "and yet seen";

  // The view looks down the road past the car, from a little to its side.
  const Vector3 car = SceneManager::Find("MenuWorldCar")->transform().position();
  const Vector3 from = camera->transform().position();
  EXPECT_GT(from.y, car.y + 2) << "from above";
  EXPECT_LT(from.z, car.z - 5) << "behind it";
  EXPECT_GT(std::fabs(from.x - car.x), 0.5f) << "to one side";
  // It drifts round the car in small steps a few times a second (each a new picture), not on
  // every frame: an idle menu is painted that often and no more.
  int moves = 0;
  Vector3 last = from;
  for (int i = 0; i < 60; ++i) {
    Step();
    const Vector3 now = camera->transform().position();
    if (!(now == last)) {
      ++moves;
      EXPECT_LT((now - last).magnitude(), 0.1f) << "a step too small to see as a jump, frame " << i;
    }
    last = now;
  }
  EXPECT_GE(moves, 10) << "it drifts";
  EXPECT_LE(moves, 20) << "in steps, not every frame";
  EXPECT_GT((last - from).magnitude(), 0.05f);
  EXPECT_LT((last - from).magnitude(), 1.0f) << "slowly";
}

TEST(MenuWorldDriftTest, TheSwingIsSmoothAndLoopsWithoutAJump) {
  EXPECT_FLOAT_EQ(MenuWorld::YawAt(0), MenuWorld::kViewYaw);
  float lowest = MenuWorld::YawAt(0), highest = lowest;
  for (double t = 0; t < 3 * MenuWorld::kPeriod; t += 0.05) {
    const float yaw = MenuWorld::YawAt(t);
    lowest = std::min(lowest, yaw);
    highest = std::max(highest, yaw);
    EXPECT_LT(std::fabs(MenuWorld::YawAt(t + 1.0 / MenuWorld::kStepsPerSecond) - yaw), 0.2f) << "at " << t << " s";
  }
  EXPECT_NEAR(highest - lowest, 2 * MenuWorld::kSwing, 0.05f);
  // Where one loop ends the next begins, after an hour as after a minute.
  for (double loops : {1.0, 2.0, 90.0}) {
    EXPECT_NEAR(MenuWorld::YawAt(loops * MenuWorld::kPeriod - 0.01), MenuWorld::kViewYaw, 0.02f) << loops;
    EXPECT_NEAR(MenuWorld::YawAt(loops * MenuWorld::kPeriod + 0.01), MenuWorld::kViewYaw, 0.02f) << loops;
  }
}

TEST_F(GamePagesLayoutTest, TheHudShowsTheLevelAndItsPauseButtonAsksForThePausePage) {
  // The probe and the manager share one object, and the manager holds the probe only weakly as its
  // pause page.
  Prefab rig("GameManager", [](GameObject& g) {
    auto& pause = g.AddComponent<PageProbe>();
    auto& manager = g.AddComponent<GameManager>();
    manager.TargetDistance = {0.3f, 0.6f};
    manager._pausePage = Weak<Component>(&pause);
  });
  GameObject* managerObject = rig.Instantiate();
  PageProbe* pause = managerObject->GetComponent<PageProbe>();
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  Shoot::BulletCount = 42;
  GameManager::TotalZombiesKilled = 7;
  PlayerPrefs::SetInt("Currency", 350);
  Step();
  EXPECT_EQ(TextOf("HudBullets"), "Bullets 42");
  EXPECT_EQ(TextOf("HudKills"), "Kills 7");
  EXPECT_EQ(TextOf("HudCoins"), "Coins 350");
  // Level 1 shows the second entry of TargetDistance, 0.6, as 600 m; the first, 0.3, would read
  // 300 m.
  EXPECT_EQ(TextOf("HudDistance"), "0 m / 600 m");
  EXPECT_EQ(TextOf("HudLevel"), "Level 1");
  EXPECT_EQ(TextOf("HudNotice"), "Get ready");

  // The pause button: 56 × 56, 20 in from the right in the middle of the 70-high top bar.
  EXPECT_EQ(ControlAt({1280 - 20 - 28, 720 - 35}), "PauseButton");
  EXPECT_EQ(ControlAt({640, 700}), "") << "the bar itself lets presses through";
  EXPECT_EQ(ControlAt({640, 360}), "") << "nothing else of the HUD takes presses while playing";
  // The same point as above, (1232, 685), now pressed for real. The count must then go from 1 to 2
  // with the P key, so each way opens the page exactly once.
  Tap({1280 - 48, 685});
  EXPECT_EQ(pause->opened, 1);
  Input::PressKey(KeyCode::P);
  Step();
  EXPECT_EQ(pause->opened, 2) << "P presses the pause button";
}

TEST_F(GamePagesLayoutTest, WithoutAResultPageTheHudOffersToPlayAgain) {
  Prefab withPage("GameManager", [](GameObject& g) {
    auto& fail = g.AddComponent<PageProbe>();
    auto& manager = g.AddComponent<GameManager>();
    manager.TargetDistance = {0.3f};
    manager._levelfailpage = Weak<Component>(&fail);
  });
  SceneManager::SetBuildOrder({{"GamePlay", nullptr}});
  SceneManager::LoadSceneNow(0);
  GameObject* manager = withPage.Instantiate();
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  GameObject& carObject = SceneManager::CreateObject("PlayerCar");
  carObject.AddComponent<Rigidbody>();
  CarController& car = carObject.AddComponent<CarController>();
  Step();
  const Vector2 again{640, 360 - 20 - 120 + 28 + 35};
  DrivingHooks::PlayerDied().Invoke(car);
  Step();
  EXPECT_EQ(ControlAt(again), "") << "the level's own fail page takes over";
  const Vector2 pauseAt{1280 - 20 - 28, 720 - 35};
  EXPECT_EQ(ControlAt(pauseAt), "PauseButton");
  Object::Destroy(*manager);
  Step();
  DrivingHooks::PlayerDied().Invoke(car);
  Step();
  EXPECT_EQ(TextOf("HudResultText"), "Crashed!");
  EXPECT_EQ(ControlAt(again), "PlayAgainButton");
  // The result is a page: what lies behind it is dimmed and out of reach.
  EXPECT_EQ(ControlAt(pauseAt), "") << "the pause button is reachable behind the result";
  const GameObject* dim = SceneManager::Find("HudResultDim");
  ASSERT_NE(dim, nullptr);
  EXPECT_TRUE(dim->activeInHierarchy());
  Input::PressKey(KeyCode::Return);
  Step();
  Step();
  EXPECT_EQ(SceneManager::Find("HudResult"), nullptr) << "the level was loaded again";
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 0), 1) << "a crash plays the same level again";
}

TEST_F(GamePagesLayoutTest, WithoutAResultPageTheEndOfALevelLeadsToTheNextOne) {
  // This manager is given no result pages, so even with a manager present the HUD has to show the
  // end of the level itself.
  Prefab rig("GameManager", [](GameObject& g) { g.AddComponent<GameManager>().TargetDistance = {0.3f, 0.6f, 0.9f}; });
  SceneManager::SetBuildOrder({{"GamePlay", nullptr}});
  SceneManager::LoadSceneNow(0);
  rig.Instantiate();
  SceneManager::CreateObject("EventSystem").AddComponent<EventSystem>();
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  GameObject& carObject = SceneManager::CreateObject("PlayerCar");
  carObject.AddComponent<Rigidbody>();
  CarController& car = carObject.AddComponent<CarController>();
  Step();
  // Fixes the starting level, so that the 2 stored at the end is known to be one step forward.
  ASSERT_EQ(GameManager::LevelNo, 1);
  DrivingHooks::StopSequenceEnded().Invoke(car);
  Step();
  EXPECT_EQ(TextOf("HudResultText"), "Level complete!");
  EXPECT_EQ(TextOf("PlayAgainLabel"), "Next level");
  Tap({640, 360 - 20 - 120 + 28 + 35});
  Step();
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", 0), 2);
  EXPECT_EQ(SceneManager::Find("HudResult"), nullptr) << "the level was loaded again";
}

// The HUD runs here without a manager or a car; only the window's shape matters.
TEST_F(GamePagesLayoutTest, OnANarrowScreenTheHudMovesKillsAndDistanceUnderItsBar) {
  SceneManager::CreateObject("HUD").AddComponent<HudView>();
  auto rectOf = [](const char* name) {
    GameObject* g = SceneManager::Find(name);
    return g ? RectTransform::FrameOf(*g).CanvasRect() : Rect();
  };
  struct Case {
    int width, height;
    bool underBar;
  };
  // The sizes alternate between wide and tall and end on the first one again, so the same HUD must
  // move its labels down and also back up.
  const Case cases[] = {
      {1280, 720, false}, {540, 960, true}, {1920, 1080, false}, {720, 1280, true}, {1280, 720, false}};
  for (const Case& c : cases) {
    Screen::SetSize(c.width, c.height);
    Step();
    const Rect bar = rectOf("HudTopBar");
    for (const char* name : {"HudKills", "HudDistance", "HudProgressTrack"}) {
      const Rect r = rectOf(name);
      // y grows upwards, so a label is under the bar when its top is no higher than the bar's
      // bottom. Comparing that with underBar checks both cases: on a wide screen the label must
      // not be below. The 0.01 allows for rounding.
      EXPECT_EQ(r.yMax() <= bar.yMin() + 0.01f, c.underBar) << name << " at " << c.width << "x" << c.height;
      EXPECT_GE(r.xMin(), 0) << name << " at " << c.width << "x" << c.height;
      // The bar's right edge serves as the limit for the labels, in canvas units, so the check
      // holds at any scale.
      EXPECT_LE(r.xMax(), bar.xMax() + 0.01f) << name << " at " << c.width << "x" << c.height;
    }
    if (c.underBar) {
      // Kills share the row of the level number, on the other side; the distance has its own.
      EXPECT_LE(rectOf("HudLevel").xMax(), rectOf("HudKills").xMin() + 0.01f);
      EXPECT_LE(rectOf("HudDistance").yMax(), rectOf("HudLevel").yMin() + 0.01f);
    }
  }
}

}  // namespace

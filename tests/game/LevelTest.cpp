/*
 * Plays level situations on the fixture's rig: a gameplay handler with its car, a level manager
 * with two page probes, and the roads, volumes, zombies or pick-ups a case needs. Tests that use
 * both build the handler before the manager. Outcomes are read from static game state, page
 * counts, log lines and driving events. Waits for something to happen are loops with a limit, so a
 * reaction that never comes ends in a failed check and not in a hang.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Object.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "game/CollectableController.h"
#include "game/EnableZombies.h"
#include "game/ZombieController.h"
#include "game/ZombieSpawnController.h"
#include "platform/driving/ChaseCamera.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/RoadPool.h"
#include "platform/driving/TrafficCar.h"
#include "platform/driving/TrafficPool.h"
#include "tests/game/GameFixture.h"

using namespace engine;

namespace {

class LevelTest : public GameTest {
 protected:
  // The handler must already have spawned its car, since the pointer is dereferenced unchecked.
  CarController& Car(GameplayHandler& h) { return *h.car(); }
  // Gives the car control at once (instead of after the start delay).
  CarController& Drive(GameplayHandler& h) {
    Car(h).canControl = true;
    return Car(h);
  }
  // A trigger box, 14 units wide by default so that a car near the middle of the road passes
  // through it. The name matters: the "Break" volume gets no component of its own, so nothing else
  // marks it out.
  GameObject& Volume(const std::string& name, Vector3 at, Vector3 size = {14, 4, 2}) {
    GameObject& g = SceneManager::CreateObject(name);
    g.SetLayer(DrivingLayers::Player);
    g.transform().SetPosition(at);
    g.AddComponent<BoxCollider>(size, Vector3::zero(), true);
    return g;
  }
};

// An empty stored value means the key is absent. The level in use and the stored level are
// separate expectations because clamping is not written back.
struct LevelCase {
  const char* what;
  std::optional<int> stored;
  int expectLevel;
  int expectStored;
};

TEST_F(LevelTest, LevelSelectionReadsClampsAndStoresTheLevel) {
  const std::vector<float> targets{10, 11, 12, 13, 14};
  // Five targets give valid levels 0 to 4, so 7 is played as 4 and -3 as 0 while the store keeps 7
  // and -3. With no key, level 1 is used and also stored.
  const LevelCase cases[] = {
      {"first launch", std::nullopt, 1, 1},  {"stored 2", 2, 2, 2},
      {"stored 7 of five targets", 7, 4, 7}, {"stored 0", 0, 0, 0},
      {"damaged store", -3, 0, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    if (c.stored) PlayerPrefs::SetInt("CurrentLevel", *c.stored);
    // Stale values are planted here so that the checks below prove a new manager clears them.
    GameManager::TotalZombiesKilled = 9;
    GameManager::isreachedEndpoint = true;
    GameManager& m = Manager(targets);
    EXPECT_EQ(GameManager::instance, &m);
    EXPECT_EQ(GameManager::LevelNo, c.expectLevel);
    // The fallback -99 matches no expected value, so a key that was never written shows up as a
    // failure.
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel", -99), c.expectStored);
    EXPECT_FLOAT_EQ(m.CurrentTarget(), targets[static_cast<std::size_t>(c.expectLevel)]);
    EXPECT_EQ(GameManager::TotalZombiesKilled, 0);
    EXPECT_FALSE(GameManager::isreachedEndpoint);
    Object::Destroy(m.gameObject());
    // The frame carries out the destruction, so the next case starts with no manager instance.
    Engine::Frame(0.02f);
    EXPECT_EQ(GameManager::instance, nullptr);
  }
}

TEST_F(LevelTest, ManagerOperationsReachPagesAndCamera) {
  Manager({1, 2});
  GameManager& m = *GameManager::instance;
  auto& chase = SceneManager::CreateObject("cam").AddComponent<ChaseCamera>();
  m.Playercamera = Weak<ChaseCamera>(chase);
  m.ChangeFieldofView();
  EXPECT_FLOAT_EQ(chase.TPSFieldOfView, 60.0f);
  m.ShowLevelComplete();
  m.ShowLevelFailPage();
  // A repeated call is not suppressed: the fail page is opened a second time.
  m.ShowLevelFailPage();
  m.ShowPausePaeg();  // no pause page: skipped
  EXPECT_EQ(completePage->opened, 1);
  EXPECT_EQ(failPage->opened, 2);
}

TEST_F(LevelTest, ThemeCursorCyclesAndCarriesOnAcrossReloads) {
  std::vector<std::string> shown;
  SceneManager::SetBuildOrder({{"Road", [&](Scene& scene) {
                                  for (int s = 0; s < 2; ++s) {
                                    GameObject& seg = scene.CreateObject("seg" + std::to_string(s));
                                    auto& theme = seg.AddComponent<EnableTheme>();
                                    for (int v = 0; v < 3; ++v) {
                                      GameObject& variant = scene.CreateObject("v" + std::to_string(v));
                                      variant.transform().SetParent(&seg.transform());
                                      // Variants start hidden, so one that is found active was
                                      // switched on by EnableTheme.
                                      variant.SetActive(false);
                                      theme.theme.emplace_back(variant);
                                    }
                                    GameObject& end = scene.CreateObject("End");
                                    end.transform().SetParent(&seg.transform());
                                    theme.EndPoint = Weak<GameObject>(end);
                                  }
                                }}});
  auto collect = [&] {
    for (auto* root : SceneManager::GetActiveScene().GetRootGameObjects()) {
      for (Transform* child : root->transform().children()) {
        if (child->gameObject().activeSelf()) shown.push_back(root->name() + "/" + child->gameObject().name());
      }
    }
  };
  SceneManager::LoadSceneNow(0);
  Engine::Frame(0.02f);
  collect();
  SceneManager::LoadSceneNow(0);
  Engine::Frame(0.02f);
  collect();
  // Two segments per load; the end points are hidden; the second load goes on with v2.
  EXPECT_EQ(shown, (std::vector<std::string>{"seg0/v0", "seg1/v1", "seg0/v2", "seg1/v0"}));
  // The static cursor runs 0, 1, 2, 0 over the four segments shown and stands at 1 afterwards. It
  // survives the scene load, which is why the second load begins with v2.
  EXPECT_EQ(EnableTheme::index, 1);
}

TEST_F(LevelTest, EndPointShowsOnTheFirstSegmentMovedAfterTheTarget) {
  GameplayHandler& h = Handler();
  Manager({0.05f, 0.1f});  // level 1: 100 units
  auto& road = SceneManager::CreateObject("Road").AddComponent<RoadPool>();
  road.segmentLength = 10;
  road.behindMargin = 0;
  std::vector<GameObject*> ends;
  for (int i = 0; i < 5; ++i) {
    GameObject& seg = SceneManager::CreateObject("seg" + std::to_string(i));
    seg.transform().SetPosition({0, 0, i * 10.0f});
    GameObject& end = SceneManager::CreateObject("End" + std::to_string(i));
    end.transform().SetParent(&seg.transform());
    seg.AddComponent<EnableTheme>().EndPoint = Weak<GameObject>(end);
    road.segments.emplace_back(seg);
    ends.push_back(&end);
  }
  // The order of moves is recorded because the end point belongs to the first segment moved after
  // the target, whichever index that is.
  std::vector<std::pair<long, int>> moves;  // frame, index
  auto watch = DrivingHooks::SegmentMoved().Connect(
      [&](RoadPool&, GameObject&, int index) { moves.push_back({Time::frameCount(), index}); });
  Steps(2);
  for (auto* e : ends) EXPECT_FALSE(e->activeSelf());

  Car(h).transform().SetPosition({0, 0.65f, 95});  // 0.095 travelled: below the target
  Steps(1);
  // Segments did move here, so the hidden end points are due to the distance and not to a road
  // that stood still.
  EXPECT_GT(moves.size(), 1u);
  for (auto* e : ends) EXPECT_FALSE(e->activeSelf());
  EXPECT_FALSE(road.endPointFlag);

  // Clearing makes the front entry the first move made after the target was passed.
  moves.clear();
  Car(h).transform().SetPosition({0, 0.65f, 200});  // past the target; several segments move at once
  Steps(1);
  ASSERT_GT(moves.size(), 1u);
  EXPECT_TRUE(road.endPointFlag);
  int shownCount = 0;
  for (auto* e : ends) shownCount += e->activeSelf();
  EXPECT_EQ(shownCount, 1);
  EXPECT_TRUE(ends[static_cast<std::size_t>(moves.front().second)]->activeSelf());
  EXPECT_TRUE(Logged("isEndPoint" + std::to_string(moves.front().second)));

  // Further segments move, but no second end point may appear.
  Car(h).transform().SetPosition({0, 0.65f, 400});
  Steps(1);
  shownCount = 0;
  for (auto* e : ends) shownCount += e->activeSelf();
  EXPECT_EQ(shownCount, 1);
}

TEST_F(LevelTest, RammedZombieIsCountedAndTheContactStillMeetsTheCrashRule) {
  // The kill is counted in both rounds. The crash mask decides whether the same contact also kills
  // the player and opens the fail page.
  for (bool zombiesCrash : {false, true}) {
    SCOPED_TRACE(zombiesCrash ? "crash layers include zombies" : "default crash layers");
    // The first round leaves a dead zombie, a manager and a raised kill count, so each round needs
    // a fresh engine.
    Restart();
    GameplayHandler& h = Handler();
    Manager({1, 1});
    CarController& car = Drive(h);
    // Layer masks hold one bit per layer, and OR adds the zombie layer while keeping the default
    // ones.
    if (zombiesCrash) car.crashLayerMask |= 1 << GameTemplates::kZombieLayer;
    GameObject* zombie = GameTemplates::Zombie(0).Instantiate({0, 0.05f, 12}, Quaternion::Euler(0, 180, 0));
    auto* zc = zombie->GetComponent<ZombieController>();
    for (int i = 0; i < 200 && !zc->isDead; ++i) Steps(1);
    ASSERT_TRUE(zc->isDead);
    EXPECT_EQ(GameManager::TotalZombiesKilled, 1);
    EXPECT_EQ(zc->anim->lastTrigger(), "carhit");
    EXPECT_EQ(failPage->opened, zombiesCrash ? 1 : 0);
    EXPECT_EQ(car.isDead, zombiesCrash);
  }
}

TEST_F(LevelTest, ForwardRayMakesAZombieWithin35UnitsJumpOnceAndPushesGates) {
  GameplayHandler& h = Handler();
  Manager({1, 1});
  // This position and the later 34.5 lie half a unit either side of the 35 unit reach. The car has
  // not been given control, so the gap changes only when the zombie is moved.
  GameObject* far = GameTemplates::Zombie(0).Instantiate({0, 0.05f, 35.5f}, Quaternion::Euler(0, 180, 0));
  far->GetComponent<ZombieController>()->speed = 0;
  Steps(10);
  EXPECT_FALSE(far->GetComponent<ZombieController>()->isjump);
  EXPECT_EQ(far->GetComponent<ZombieController>()->anim->TriggerCount("jump"), 0);

  far->transform().SetPosition({0, 0.05f, 34.5f});
  // The zombie stays within reach for ten steps, yet the trigger count must stop at one.
  Steps(10);
  auto* zc = far->GetComponent<ZombieController>();
  EXPECT_TRUE(zc->isjump);
  EXPECT_EQ(zc->anim->TriggerCount("jump"), 1);
  EXPECT_TRUE(Logged("Did Hit"));

  far->SetActive(false);
  GameObject& gate = SceneManager::CreateObject("gate");
  gate.transform().SetPosition({0, 0.65f, 20});
  gate.AddComponent<BoxCollider>(Vector3{6, 3, 1});
  auto& body = gate.AddComponent<Rigidbody>();
  body.SetUseGravity(false);
  // A fully frozen body cannot be pushed, so the forward velocity checked below needs the
  // constraints lifted first.
  body.SetConstraints(RigidbodyConstraints::FreezeAll);
  Steps(2);
  EXPECT_EQ(body.constraints(), RigidbodyConstraints::None);
  EXPECT_GT(body.velocity().z, 0.0f);
  (void)h;
}

TEST_F(LevelTest, PickUpsAddAHundredBulletsWithoutLimitAndEmptyThemselves) {
  GameplayHandler& h = Handler();
  Manager({1, 1});
  Shoot::BulletCount = 30;
  GameObject* first = GameTemplates::BulletPickup().Instantiate({0, 0, 10});
  // It lies further along the same lane, so one drive collects both pick-ups.
  GameObject* second = GameTemplates::BulletPickup().Instantiate({0, 0, 30});
  Drive(h);
  auto* pickup = first->GetComponent<CollectableController>();
  // The loop ends at the first change of the count: 30 plus 100 gives 130.
  for (int i = 0; i < 200 && Shoot::BulletCount == 30; ++i) Steps(1);
  EXPECT_EQ(Shoot::BulletCount, 130);
  EXPECT_FALSE(pickup->hideObject->activeSelf());
  // With its collider off, the pick-up cannot be collected again while it waits to be moved.
  EXPECT_FALSE(pickup->_collider->enabled());
  EXPECT_TRUE(pickup->hitEffect->isPlaying());
  EXPECT_EQ(first->transform().position(), (Vector3{0, 0, 10}));  // stays until its pool moves it
  // A count this high would expose an upper limit; 1000100 shows that there is none.
  Shoot::BulletCount = 1000000;
  for (int i = 0; i < 200 && Shoot::BulletCount == 1000000; ++i) Steps(1);
  EXPECT_EQ(Shoot::BulletCount, 1000100);
  (void)second;
}

TEST_F(LevelTest, BreakCutsTheThrottleAndOpensTheCompletePageOneSecondLater) {
  for (bool pause : {false, true}) {
    SCOPED_TRACE(pause ? "paused during the wait" : "no pause");
    Restart();
    GameplayHandler& h = Handler();
    Manager({1, 1});
    CarController& car = Drive(h);
    Volume("Break", {0, 1, 15});
    // A negative value means the stop sequence has not begun, as game time is never negative.
    double began = -1;
    auto watch = DrivingHooks::StopSequenceBegan().Connect([&](CarController&) { began = Time::timeAsDouble(); });
    for (int i = 0; i < 300 && began < 0; ++i) Steps(1);
    ASSERT_GE(began, 0);
    EXPECT_TRUE(GameManager::isreachedEndpoint);
    // Both input sources are held down after the sequence has begun, so a zero throttle on the car
    // shows that the player's input is overridden.
    DrivingInput::Touch().throttle = 1;
    DrivingInput::Keyboard().throttle = 1;  // the player presses the accelerator
    if (pause) {
      Time::SetTimeScale(0);
      // These 150 frames amount to 3 s, longer than the 1 s wait, but at time scale 0 game time
      // stands still and the page must stay closed.
      Engine::RunFrames(150, 0.02f);
      EXPECT_EQ(completePage->opened, 0);
      Time::SetTimeScale(1);
    }
    while (completePage->opened == 0 && Time::timeAsDouble() < began + 3) {
      Steps(1);
      EXPECT_EQ(car.inputs.throttle, 0.0f);
      // While the page is closed, less than 1 s of game time may have passed; the 1e-4 allows for
      // rounding.
      if (completePage->opened == 0) {
        EXPECT_LT(Time::timeAsDouble(), began + 1.0 + 1e-4);
      }
    }
    EXPECT_EQ(completePage->opened, 1);
    // The page can open up to one 0.02 s step late, and the tolerance is just above that.
    EXPECT_NEAR(Time::timeAsDouble(), began + 1.0, 0.021);
    EXPECT_TRUE(car.gameObject().GetComponent<Rigidbody>()->isKinematic());
    EXPECT_FALSE(car.engineRunning);
    // The body is kinematic and the engine is off, so the position can be compared exactly over
    // the next 20 steps.
    const Vector3 stopped = car.transform().position();
    Steps(20);
    EXPECT_EQ(car.transform().position(), stopped);
    EXPECT_EQ(completePage->opened, 1);
  }
}

TEST_F(LevelTest, DisablecarsClearsTrafficAndWakesTheZombieGroup) {
  GameplayHandler& h = Handler();
  Manager({1, 1});
  auto& traffic = SceneManager::CreateObject("TrafficPool").AddComponent<TrafficPool>();
  traffic.carTemplate = GameTemplates::TrafficCarTemplate();
  traffic.count = 3;
  Steps(1);
  // The traffic is switched on so that there is something to clear, and parked far ahead in
  // another lane, out of the player's way.
  for (auto& c : traffic.cars()) c->SetActive(true), c->transform().SetPosition({-4, 0, 300});

  GameObject& group = SceneManager::CreateObject("ZombieGroup");
  group.transform().SetPosition({0, 0, 40});
  auto& spawner = group.AddComponent<ZombieSpawnController>();
  spawner.allZombies = {GameTemplates::Zombie(0), GameTemplates::Zombie(1)};
  std::vector<GameObject*> points;
  // The points differ in place and heading, at (-4, 40), (0, 43) and (4, 46) in x and z with yaws
  // of 150, 160 and 170 degrees, so a zombie at the wrong point fails the checks.
  for (int i = 0; i < 3; ++i) {
    GameObject& p = SceneManager::CreateObject("p" + std::to_string(i));
    p.transform().SetPosition({-4.0f + 4.0f * i, 0.05f, 40.0f + 3 * i});
    p.transform().SetRotation(Quaternion::Euler(0, 150.0f + 10 * i, 0));
    spawner.spawnPoints.emplace_back(p);
    points.push_back(&p);
  }
  // The group sleeps before the car sets off, so finding it active later means the volume woke it.
  group.SetActive(false);
  GameObject& disable = Volume("Disablecars", {0, 1, 10});
  disable.AddComponent<EnableZombies>().zombiecontroller = Weak<GameObject>(group);
  Drive(h);
  for (int i = 0; i < 300 && !group.activeSelf(); ++i) Steps(1);
  ASSERT_TRUE(group.activeSelf());
  // One more step lets the woken group and the traffic pool finish reacting before their state is
  // read.
  Steps(1);
  EXPECT_TRUE(traffic.removed());
  for (auto& c : traffic.cars()) EXPECT_FALSE(c->activeSelf());
  EXPECT_TRUE(Logged("TrafficPool"));
  ASSERT_EQ(group.transform().childCount(), 3);
  for (int i = 0; i < 3; ++i) {
    GameObject& z = group.transform().GetChild(i)->gameObject();
    EXPECT_EQ(z.name(), "Zombie_" + std::to_string(i + 1));
    auto* zc = z.GetComponent<ZombieController>();
    ASSERT_NE(zc, nullptr);
    EXPECT_EQ(zc->anim->lastTrigger(), "idle");
    // The zombies already know the player's car as their target but stand idle, because isTarget
    // is still false.
    EXPECT_FALSE(zc->iswalk);
    EXPECT_FALSE(zc->isTarget);
    EXPECT_EQ(zc->TargetObject.Get(), h.playerCar());
    EXPECT_NEAR(
        Vector3::Distance(z.transform().position(), points[static_cast<std::size_t>(i)]->transform().position()), 0,
        0.05f);
    // The dot product of two unit vectors is 1 when they point the same way, so this compares
    // headings.
    EXPECT_NEAR(Vector3::Dot(z.transform().forward(), points[static_cast<std::size_t>(i)]->transform().forward()), 1,
                1e-4f);
  }
}

TEST_F(LevelTest, CrashIntoTrafficOpensTheFailPage) {
  GameplayHandler& h = Handler();
  Manager({1, 1});
  GameObject* truck = GameTemplates::TrafficCarTemplate().Instantiate({0, 0, 20});
  truck->GetComponent<TrafficCar>()->speed = 0;
  int died = 0;
  auto watch = DrivingHooks::PlayerDied().Connect([&](CarController&) { ++died; });
  CarController& car = Drive(h);
  for (int i = 0; i < 300 && !car.isDead; ++i) Steps(1);
  EXPECT_TRUE(car.isDead);
  EXPECT_EQ(died, 1);
  EXPECT_EQ(failPage->opened, 1);
  // Another second of steps after the crash must not open the fail page again.
  Steps(50);
  EXPECT_EQ(failPage->opened, 1);
  EXPECT_EQ(completePage->opened, 0);
}

TEST_F(LevelTest, StartDelayTimeScaleAndScoreBookkeeping) {
  // A slowed time scale is left behind on purpose; creating the handler has to put it back to 1.
  Time::SetTimeScale(0.25f);
  GameplayHandler& h = Handler();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  ASSERT_NE(h.playerCar(), nullptr);
  // The two runs bracket the start delay: no control after 3.9 s, control by 4.1 s.
  Engine::RunFor(3.9f, 0.02f);
  EXPECT_FALSE(h.gameStarted());
  EXPECT_FALSE(h.car()->canControl);
  Engine::RunFor(0.2f, 0.02f);
  EXPECT_TRUE(h.gameStarted());
  EXPECT_TRUE(h.car()->canControl);
  Engine::RunFor(2.0f, 0.02f);
  const float score = h.car()->score();
  EXPECT_GT(score, 10.0f);
  EXPECT_NEAR(h.car()->distance(), h.car()->pathLength() / 1000.0f, 1e-6f);
  h.LevelComplete();
  // The best score is stored as a whole number, so the fraction is cut off before comparing.
  EXPECT_EQ(PlayerPrefs::GetInt("bestScoreTwoWay", -1), static_cast<int>(score));
  // A scene that finishes loading runs at time scale 1 again.
  Time::SetTimeScale(0.0f);
  SceneManager::SetBuildOrder({{"Other", nullptr}});
  // The event is raised by hand on the active scene, which tests the reaction without loading
  // anything.
  SceneManager::sceneLoaded().Invoke(SceneManager::GetActiveScene());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace

#include "app/runtime/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/runtime/RunStats.h"
#include "app/scenes/GameScenes.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIRaycaster.h"
#include "game/BulletsPooling.h"
#include "game/CivilianPooling.h"
#include "game/CollectableController.h"
#include "platform/ads/DesktopAdScreen.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/MenuHandler.h"
#include "platform/driving/TrafficCar.h"
#include "platform/driving/TrafficPool.h"

namespace {

// The score arrays in ChooseLane are initialised with three values each. With a larger count the
// extra nearestGap entry would start at 0, which reads as a car right at the bumper.
constexpr int kLanes = 3;

// Index of the lane centre nearest to x. An exact tie goes to the lower index, because only a
// strictly smaller distance replaces the best.
int LaneOf(float x) {
  int best = 0;
  for (int i = 1; i < kLanes; ++i) {
    if (std::fabs(x - GameScenes::kLaneX[i]) < std::fabs(x - GameScenes::kLaneX[best])) best = i;
  }
  return best;
}

// What lies ahead of the car, lane by lane. Traffic ends the run; a civilian only costs a life
// on the road, so it weighs far less.
struct LaneSurvey {
  double danger[kLanes] = {0, 0, 0};
  double lure[kLanes] = {0, 0, 0};
  double nearDanger[kLanes] = {0, 0, 0};          // what is beside the car or just ahead
  float nearestGap[kLanes] = {1e9f, 1e9f, 1e9f};  // to the nearest traffic car ahead
  float nearestSpeed[kLanes] = {0, 0, 0};         // that car's speed

  // An object in view of a car at `at` going `speed`: an obstacle (weight > 0) or a lure (< 0).
  void Add(const engine::Vector3& at, float speed, float lookAhead, const engine::GameObject& g, float ownSpeed,
           double weight, bool traffic) {
    if (!g.activeInHierarchy()) return;
    const engine::Vector3 p = g.transform().position();
    const float ahead = p.z - at.z;
    if (ahead < -7.0f || ahead > lookAhead) return;
    const int lane = LaneOf(p.x);
    if (traffic && ahead > 0 && ahead < nearestGap[lane]) {
      nearestGap[lane] = ahead;
      nearestSpeed[lane] = ownSpeed;
    }
    const float closing = std::max(speed - ownSpeed, 1.0f);
    const double seconds = std::max(ahead - 4.0f, 0.0f) / closing;
    if (weight < 0) {
      lure[lane] += 1000.0 / (1.0 + seconds);
    } else if (ahead < 6.0f) {
      danger[lane] += 1.0e6 * weight;  // alongside: that lane is shut for now
      nearDanger[lane] += 1.0e6 * weight;
    } else {
      danger[lane] += 1000.0 * weight / (0.2 + seconds);
      if (ahead < 12.0f) nearDanger[lane] += 1000.0 * weight / (0.2 + seconds);
    }
  }
};

// The traffic, and unless the pilot means to crash (when traffic is what it seeks) the living
// civilians and the pick-ups still to be had.
LaneSurvey Survey(const engine::Vector3& at, float speed, float lookAhead, bool crash) {
  LaneSurvey survey;
  if (TrafficPool* traffic = TrafficPool::Instance) {
    for (auto& weak : traffic->cars()) {
      engine::GameObject* g = weak.Get();
      if (!g) continue;
      auto* t = g->GetComponent<TrafficCar>();
      survey.Add(at, speed, lookAhead, *g, t ? t->speed : 12.0f, crash ? -1.0 : 1.0, true);
    }
  }
  if (crash) return survey;
  if (CivilianPooling* civilians = CivilianPooling::Instance()) {
    for (auto& weak : civilians->pooled()) {
      if (auto* c = weak.Get(); c && !c->isDead) survey.Add(at, speed, lookAhead, c->gameObject(), -1.0f, 0.02, false);
    }
  }
  if (BulletsPooling* pickups = BulletsPooling::Instance()) {
    for (auto& weak : pickups->pooled()) {
      auto* p = weak.Get();
      if (!p) continue;
      engine::GameObject* model = p->hideObject.Get();
      if (model && model->activeSelf() && p->_collider.Get() && p->_collider->enabled()) {
        const engine::Vector3 pos = p->transform().position();
        if (pos.z - at.z > 8.0f && pos.z - at.z < 60.0f) survey.lure[LaneOf(pos.x)] += 15.0;
      }
    }
  }
  return survey;
}

// Whether a car at x, on its way to `lane`, sweeps through lane k: comes near enough to touch
// it (its half width plus a traffic car's, and a little room).
bool Swept(float x, int lane, int k) {
  const float lo = std::min(x, GameScenes::kLaneX[lane]), hi = std::max(x, GameScenes::kLaneX[lane]);
  const float laneX = GameScenes::kLaneX[k];
  return laneX > lo - 2.4f && laneX < hi + 2.4f;
}

// The lane that scores best: its lures less its dangers and those of the lanes swept on the
// way, a little against moving at all, and a little for keeping the lane already chosen.
int BestLane(const LaneSurvey& survey, float x, int here, int kept) {
  int best = kept;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (int lane = 0; lane < kLanes; ++lane) {
    double score = survey.lure[lane] - survey.danger[lane];
    for (int k = 0; k < kLanes; ++k) {
      if (k != lane && k != here && Swept(x, lane, k)) score -= survey.nearDanger[k];
    }
    score -= std::abs(lane - here) * 5.0;
    if (lane == kept) score += 20.0;  // keep a decision unless another is clearly better
    if (score > bestScore) {
      bestScore = score;
      best = lane;
    }
  }
  return best;
}

struct Braking {
  bool brake = false;
  bool handbrake = false;
};

// A car ahead on the way that cannot be passed in time: fall back towards its speed (never
// below it: the cars behind are as fast).
Braking BrakingFor(const LaneSurvey& survey, float x, float carSpeed, int best, int here) {
  Braking braking;
  for (int k = 0; k < kLanes; ++k) {
    if ((k != best && k != here) || !Swept(x, best, k) || survey.nearestGap[k] > 1e8f) continue;
    const float closing = carSpeed - survey.nearestSpeed[k];
    if (closing > 0.5f && survey.nearestGap[k] < 10.0f + closing * closing / 15.0f) braking.brake = true;
    if (closing > 0.5f && survey.nearestGap[k] < 6.0f + closing * closing / 40.0f) braking.handbrake = true;
  }
  return braking;
}

}  // namespace

void AutoPilot::Awake() {
  died_ = DrivingHooks::PlayerDied().Connect([this](CarController&) { OnResult(); });
  completed_ = DrivingHooks::StopSequenceEnded().Connect([this](CarController&) { OnResult(); });
}

void AutoPilot::Start() {
  if (MenuHandler::Instance && !steerOnly) {
    Invoke("Play", menuDelay, [] {
      // Instance is looked up again when the delay is over, since the menu may have gone in the
      // meantime.
      if (MenuHandler::Instance) MenuHandler::Instance->Play();
    });
  }
}

void AutoPilot::OnResult() {
  // Only the first result counts. A later signal would restart the timers and could schedule the
  // quit twice.
  if (resultSeen_) return;
  resultSeen_ = true;
  sinceResult_ = 0;
  sinceTap_ = 0;
  // RunStats counted the result already: its listener was connected first.
  finishing_ = !steerOnly && levels > 0 && RunStats::results() >= levels;
  if (finishing_) Invoke("AfterResult", resultDelay, [] { engine::Application::Quit(); });
}

bool AutoPilot::Tap(const std::string& name) {
  engine::GameObject* g = engine::SceneManager::Find(name);
  if (!g || !g->activeInHierarchy()) return false;
  const engine::Canvas* canvas = g->GetComponentInParent<engine::Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // The frame's centre is in canvas units, and the scale factor turns it into the screen position
  // the raycaster is given.
  const engine::Vector2 middle = engine::RectTransform::FrameOf(*g).CanvasRect().center() * scale;
  return engine::UIRaycaster::Click(middle);
}

bool AutoPilot::HandleAd() {
  engine::GameObject* screenObject = engine::SceneManager::Find("DesktopAdScreen");
  auto* screen = screenObject ? screenObject->GetComponent<adsdk::DesktopAdScreen>() : nullptr;
  auto shown = screen && screen->network ? screen->network->ShownAd() : std::nullopt;
  if (!shown) {
    // With no ad up the timer goes back to zero, so the next ad gets its full look.
    adShownFor_ = 0;
    return false;
  }
  adShownFor_ += engine::Time::unscaledDeltaTime();
  const bool rewarded = shown->kind == adsdk::DesktopAdNetwork::FullScreenAd::Kind::Rewarded;
  // Set as soon as the video appears, not when it pays, so WorkResultPage does not ask for a
  // second one.
  if (rewarded) videoRun_ = true;
  // A rewarded video is watched to its end; anything else is looked at for a moment.
  if ((rewarded ? shown->rewardEarned : adShownFor_ >= adLookSeconds) && Tap("AdCloseButton")) {
    if (rewarded) ++RunStats::rewardedVideos;
    adShownFor_ = 0;
  }
  return true;
}

bool AutoPilot::HandleHouseAd() {
  engine::GameObject* close = engine::SceneManager::Find("MenuAdClose");
  if (!close || !close->activeInHierarchy()) {
    houseAdShownFor_ = 0;
    return false;
  }
  houseAdShownFor_ += engine::Time::unscaledDeltaTime();
  if (houseAdShownFor_ >= adLookSeconds && Tap("MenuAdClose")) {
    engine::Log::Info("autopilot: closed the menu ad");
    houseAdShownFor_ = 0;
  }
  return true;
}

void AutoPilot::WorkResultPage() {
  const float dt = engine::Time::unscaledDeltaTime();
  sinceResult_ += dt;
  sinceTap_ += dt;
  // Two waits apply: resultDelay after the result, and a second between taps so that a page has
  // time to react to the last one.
  if (sinceResult_ < resultDelay || sinceTap_ < 1.0f) return;
  if (Tap("NextLevelButton")) {
    sinceTap_ = 0;
    return;
  }
  // One video per run: a press that finds no video ready ("Please Wait Ad Loading") is tried
  // again a little later while the offer lasts, as a player would, a few times in all.
  if (RunStats::rewardedVideos == 0 && !videoRun_ && RunStats::failPageVideoTries < kVideoPresses &&
      sinceTap_ >= kVideoPressGap && Tap("FailWatchVideoButton")) {
    pressedVideo_ = true;
    ++RunStats::failPageVideoTries;
    sinceTap_ = 0;
    return;
  }
  // After a press on the video button, retry is held back for the same 1.5 seconds, which gives
  // the video time to come up before the level is restarted.
  if (pressedVideo_ && sinceTap_ < kVideoPressGap) return;
  if (Tap("FailRetryButton")) {
    sinceTap_ = 0;
    return;
  }
  if (sinceResult_ >= pageGiveUpSeconds) {
    engine::Log::Error("autopilot: no result page answered; loading the level again");
    // Restarting the count keeps the reload from being requested again on the next frame.
    sinceResult_ = 0;
    engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
  }
}

int AutoPilot::ChooseLane(const CarController& car) const {
  const engine::Vector3 at = car.transform().position();
  const LaneSurvey ahead = Survey(at, std::max(car.speed(), 5.0f), lookAhead, crash);
  const int here = LaneOf(at.x);
  const int best = BestLane(ahead, at.x, here, targetLane_);
  const Braking braking = crash ? Braking{} : BrakingFor(ahead, at.x, car.speed(), best, here);
  brakeNow_ = braking.brake;
  handbrakeNow_ = braking.handbrake;
  return best;
}

void AutoPilot::Update() {
  if (!steerOnly) {
    // While HandleAd returns true, HandleHouseAd is not called, so the menu picture's timer stands
    // still behind an ad.
    const bool covered = HandleAd() || HandleHouseAd();
    if (resultSeen_ && !finishing_ && !covered) WorkResultPage();
  }
  GameplayHandler* handler = GameplayHandler::Instance;
  CarController* car = handler ? handler->car() : nullptr;
  CarInputs& keys = DrivingInput::useTouch ? DrivingInput::Touch() : DrivingInput::Keyboard();
  if (!car) return;
  keys.throttle = 1.0f;
  targetLane_ = ChooseLane(*car);
  const float dx = GameScenes::kLaneX[targetLane_] - car->transform().position().x;
  // Steering is proportional to the sideways distance: 0.4 gives 0.6, and from about 0.67 it is
  // full. Below 0.1 it is zero, so the car does not weave about the lane centre.
  keys.steer = std::fabs(dx) < 0.1f ? 0.0f : std::clamp(dx * 1.5f, -1.0f, 1.0f);
  keys.brake = brakeNow_ ? 1.0f : 0.0f;
  keys.handbrake = handbrakeNow_ ? 1.0f : 0.0f;
}

/*
 * Update runs the pilot each frame: ChooseLane scores the lanes, and the result becomes throttle,
 * steer and brake values in the shared driving input. ChooseLane also leaves its braking verdict
 * in brakeNow_, so Update has to call it before reading that flag, and the previous targetLane_
 * weighs in the next choice. Death and the end of the stop sequence both lead to OnResult, which
 * acts once and then quits or reloads the active scene after a delay.
 */
#include "app/AutoPilot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/GameScenes.h"
#include "app/RunStats.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "game/BulletsPooling.h"
#include "game/CivilianPooling.h"
#include "game/CollectableController.h"
#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/DrivingInput.h"
#include "platform/driving/GameplayHandler.h"
#include "platform/driving/MenuHandler.h"
#include "platform/driving/TrafficPool.h"

namespace {

constexpr int kLanes = 3;

// Returns the nearest lane centre; a tie keeps the lower index because the comparison is strict.
int LaneOf(float x) {
  int best = 0;
  for (int i = 1; i < kLanes; ++i) {
    if (std::fabs(x - GameScenes::kLaneX[i]) < std::fabs(x - GameScenes::kLaneX[best])) best = i;
  }
  return best;
}

}  // namespace

void AutoPilot::Awake() {
  died_ = DrivingHooks::PlayerDied().Connect([this](CarController&) { OnResult(); });
  completed_ = DrivingHooks::StopSequenceEnded().Connect([this](CarController&) { OnResult(); });
}

void AutoPilot::Start() {
  if (MenuHandler::Instance) {
    Invoke("Play", menuDelay, [] {
      // Checked again because the menu may have gone during the delay.
      if (MenuHandler::Instance) MenuHandler::Instance->Play();
    });
  }
}

void AutoPilot::OnResult() {
  // Either event can arrive after the other, and only the first may schedule what follows.
  if (resultSeen_) return;
  resultSeen_ = true;
  // RunStats counted the result already: its listener was connected first.
  const bool done = RunStats::results() >= levels;
  Invoke("AfterResult", resultDelay, [done] {
    if (done) {
      engine::Application::Quit();
    } else {
      engine::SceneManager::LoadScene(engine::SceneManager::GetActiveScene().name());
    }
  });
}

int AutoPilot::ChooseLane(const CarController& car) const {
  const engine::Vector3 at = car.transform().position();
  const float speed = std::max(car.speed(), 5.0f);
  double danger[kLanes] = {0, 0, 0};
  double lure[kLanes] = {0, 0, 0};
  // Cleared on each call. Outside crash mode it is set at the end when the chosen lane's danger
  // passes about 909 (one obstacle less than 0.9 s away) or the current lane's passes 1250 (less
  // than 0.6 s).
  brakeNow_ = false;
  auto obstacle = [&](const engine::GameObject& g, float ownSpeed, bool target) {
    if (!g.activeInHierarchy()) return;
    const engine::Vector3 p = g.transform().position();
    const float ahead = p.z - at.z;
    if (ahead < -7.0f || ahead > lookAhead) return;
    const int lane = LaneOf(p.x);
    // The floor of 1 avoids dividing by zero or a negative when the other car is as fast or
    // faster.
    const float closing = std::max(speed - ownSpeed, 1.0f);
    const double seconds = std::max(ahead - 4.0f, 0.0f) / closing;
    if (target) {
      lure[lane] += 1000.0 / (1.0 + seconds);
    } else if (ahead < 6.0f) {
      danger[lane] += 1.0e6;  // alongside: that lane is shut for now
    } else {
      // At speed 20 a traffic car 44 ahead closes at 8, so it is 5 s away and adds 1000 / 5.2,
      // about 192.
      danger[lane] += 1000.0 / (0.2 + seconds);
    }
  };
  if (TrafficPool* traffic = TrafficPool::Instance) {
    for (auto& weak : traffic->cars()) {
      if (engine::GameObject* g = weak.Get()) obstacle(*g, 12.0f, crash);
    }
  }
  if (!crash) {
    if (CivilianPooling* civilians = CivilianPooling::Instance()) {
      for (auto& weak : civilians->pooled()) {
        if (auto* c = weak.Get(); c && !c->isDead) obstacle(c->gameObject(), -1.0f, false);
      }
    }
    if (BulletsPooling* pickups = BulletsPooling::Instance()) {
      for (auto& weak : pickups->pooled()) {
        auto* p = weak.Get();
        if (!p) continue;
        engine::GameObject* model = p->hideObject.Get();
        if (model && model->activeSelf() && p->_collider.Get() && p->_collider->enabled()) {
          const engine::Vector3 pos = p->transform().position();
          // One pick-up outweighs a single obstacle more than about 16.5 s away, but not a nearer
          // one.
          if (pos.z - at.z > 8.0f && pos.z - at.z < 60.0f) lure[LaneOf(pos.x)] += 60.0;
        }
      }
    }
  }
  const int here = LaneOf(at.x);
  int best = targetLane_;
  double bestScore = -std::numeric_limits<double>::infinity();
  for (int lane = 0; lane < kLanes; ++lane) {
    double score = lure[lane] - danger[lane];
    // Crossing a lane means passing through it.
    const int lo = std::min(lane, here), hi = std::max(lane, here);
    for (int k = lo + 1; k < hi; ++k) score -= danger[k];
    score -= std::abs(lane - here) * 5.0;
    // With the car in its target lane, another lane must lead by more than 25: this 20 plus 5 for
    // the move.
    if (lane == targetLane_) score += 20.0;  // keep a decision unless another is clearly better
    if (score > bestScore) {
      bestScore = score;
      best = lane;
    }
  }
  // Nowhere to go in time: slow down behind it.
  if (!crash && (danger[best] > 1000.0 / (0.2 + 0.9) || danger[here] > 1000.0 / (0.2 + 0.6))) brakeNow_ = true;
  return best;
}

void AutoPilot::Update() {
  GameplayHandler* handler = GameplayHandler::Instance;
  CarController* car = handler ? handler->car() : nullptr;
  CarInputs& keys = DrivingInput::useTouch ? DrivingInput::Touch() : DrivingInput::Keyboard();
  if (!car) return;
  keys.throttle = 1.0f;
  targetLane_ = ChooseLane(*car);
  const float dx = GameScenes::kLaneX[targetLane_] - car->transform().position().x;
  // Steering is full from about 0.67 off the lane centre, and the dead zone of 0.1 keeps the car
  // from weaving around it.
  keys.steer = std::fabs(dx) < 0.1f ? 0.0f : std::clamp(dx * 1.5f, -1.0f, 1.0f);
  keys.brake = brakeNow_ ? 1.0f : 0.0f;
}

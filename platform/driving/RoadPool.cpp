/*
 * Takes the car's z each frame and puts segments left behind one segment length past the front
 * one. The order along the road comes from positions alone; the list is never reordered here.
 */
#include "platform/driving/RoadPool.h"

#include <algorithm>
#include <limits>

#include "platform/driving/CarController.h"
#include "platform/driving/DrivingHooks.h"
#include "platform/driving/GameplayHandler.h"

RoadPool* RoadPool::Instance = nullptr;

void RoadPool::Awake() { Instance = this; }

void RoadPool::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void RoadPool::Update() {
  CarController* car = GameplayHandler::Instance ? GameplayHandler::Instance->car() : nullptr;
  if (car) Recycle(car->transform().position().z);
}

int RoadPool::Recycle(float carZ) {
  int moved = 0;
  // Several segments may fall behind in one step; each goes to the then front.
  for (bool again = true; again;) {
    again = false;
    float front = -std::numeric_limits<float>::infinity();
    for (auto& s : segments) {
      if (auto* g = s.Get()) front = std::max(front, g->transform().position().z);
    }
    for (std::size_t i = 0; i < segments.size(); ++i) {
      engine::GameObject* g = segments[i].Get();
      if (!g) continue;
      engine::Vector3 p = g->transform().position();
      // With length 60 and margin 20, a segment at z 0 moves once the car is past z 80.
      if (p.z + segmentLength + behindMargin >= carZ) continue;
      p.z = front + segmentLength;
      g->transform().SetPosition(p);
      ++moved;
      DrivingHooks::SegmentMoved().Invoke(*this, *g, static_cast<int>(i));
      again = true;
      // The move has made front out of date, so the scan starts over; otherwise two segments could
      // land on the same spot.
      break;
    }
  }
  return moved;
}

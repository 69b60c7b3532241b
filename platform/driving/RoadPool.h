#pragma once
// The road: a pool of segments laid end to end along the world's forward axis. A segment the
// car has left behind is moved to the front of the road, and the move is announced.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Weak.h"

class RoadPool : public engine::Component {
 public:
  static RoadPool* Instance;

  std::vector<engine::Weak<engine::GameObject>> segments;  // in road order at start
  float segmentLength = 60.0f;
  float behindMargin = 20.0f;  // how far behind the car a segment's end must be to be moved
  // Set by the game once the end point has been placed; never cleared during a level.
  bool endPointFlag = false;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  // Moves every segment that lies wholly behind the car to the front; returns how many.
  int Recycle(float carZ);
};

#pragma once
// A traffic car: drives along its lane at its own speed.

#include "engine/Component.h"

class TrafficCar : public engine::Component {
 public:
  float speed = 14.0f;
  int lane = 0;

  void Update() override;
};

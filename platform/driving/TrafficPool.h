#pragma once
// The traffic: a fixed set of cars that drive ahead of the player in the lanes. Once play has
// begun, a car that falls behind (or is far ahead) is placed ahead again in a free spot.

#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Prefab.h"
#include "engine/Weak.h"

class TrafficPool : public engine::Component {
 public:
  static TrafficPool* Instance;

  engine::Prefab carTemplate;  // carries a TrafficCar
  int count = 6;
  std::vector<float> laneX{-4.0f, 0.0f, 4.0f};
  float minAhead = 120.0f, maxAhead = 320.0f;
  float minSpeed = 10.0f, maxSpeed = 16.0f;
  float minGap = 30.0f;  // between cars of one lane

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void Update() override;
  // Takes every traffic car off the road for the rest of the level.
  void RemoveAll();
  const std::vector<engine::Weak<engine::GameObject>>& cars() const { return cars_; }
  bool removed() const { return removed_; }

 private:
  void Place(engine::GameObject& car, float carZ);
  std::vector<engine::Weak<engine::GameObject>> cars_;
  bool removed_ = false;
};

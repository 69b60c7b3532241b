#pragma once
// The pilot of unattended runs: in the menu it starts the level; on the road it picks the lane
// that is clear of traffic and civilians, preferring pick-ups (or, to crash on purpose, the
// lane of the nearest traffic car); after each level result it restarts the level until it has
// seen the wanted number of results, then ends the program.

#include "engine/Component.h"
#include "engine/Event.h"

class CarController;

class AutoPilot : public engine::Component {
 public:
  bool crash = false;
  int levels = 1;
  float menuDelay = 0.5f;      // seconds in the menu before starting the level
  float resultDelay = 2.0f;    // seconds after a result before going on
  float lookAhead = 80.0f;

  void Awake() override;
  void Start() override;
  void Update() override;

  // The lane (index into the game scene's lanes) the pilot wants now.
  int ChooseLane(const CarController& car) const;

 private:
  void OnResult();
  int targetLane_ = 1;
  engine::Connection died_, completed_;
  bool resultSeen_ = false;
  mutable bool brakeNow_ = false;
  mutable bool handbrakeNow_ = false;
};

#pragma once
// The points at which the driving layer calls out to the game running on it. The driving
// layer raises these and knows nothing of who listens; the game subscribes its reactions.

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "platform/driving/CarInputs.h"

class CarController;
class RoadPool;

class DrivingHooks {
 public:
  // The crash rule fired; the driving layer's own game-over screen does not exist here.
  static engine::Event<CarController&>& PlayerDied();
  // Each physics step of the car whose forward ray hit something.
  static engine::Event<const engine::RaycastHit&, CarController&>& ForwardRayHit();
  // The car touched another body; raised before the crash rule looks at the same contact.
  static engine::Event<const engine::Collision&, CarController&>& CarContact();
  // A road segment was moved to the front; the int is its position in the pool's list.
  static engine::Event<RoadPool&, engine::GameObject&, int>& SegmentMoved();
  // The car entered a trigger volume.
  static engine::Event<engine::Collider&, CarController&>& CarTriggerEnter();
  // The controls were read (keyboard or touch); listeners may change the reading.
  static engine::Event<CarInputs&>& InputsRead();
  static engine::Event<>& TouchControlsStarted();
  static engine::Event<>& MenuHandlerAwake();
  // The gameplay handler's level-complete operation, with the player's score.
  static engine::Event<float>& LevelCompleted();
  // The stop sequence began (first step) and ended (after the car stood still).
  static engine::Event<CarController&>& StopSequenceBegan();
  static engine::Event<CarController&>& StopSequenceEnded();
};

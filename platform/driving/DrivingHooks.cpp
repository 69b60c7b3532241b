/*
 * Gives each hook one event object, held as a static inside its accessor and shared by all
 * callers. Subscribing and raising both go through the accessor, and the first call builds the
 * event, so it does not matter which side comes first.
 */
#include "platform/driving/DrivingHooks.h"

engine::Event<CarController&>& DrivingHooks::PlayerDied() {
  static engine::Event<CarController&> event;
  return event;
}
engine::Event<const engine::RaycastHit&, CarController&>& DrivingHooks::ForwardRayHit() {
  static engine::Event<const engine::RaycastHit&, CarController&> event;
  return event;
}
engine::Event<const engine::Collision&, CarController&>& DrivingHooks::CarContact() {
  static engine::Event<const engine::Collision&, CarController&> event;
  return event;
}
// The int is an index into the segments list, which does not follow the order along the road once
// segments have moved.
engine::Event<RoadPool&, engine::GameObject&, int>& DrivingHooks::SegmentMoved() {
  static engine::Event<RoadPool&, engine::GameObject&, int> event;
  return event;
}
engine::Event<engine::Collider&, CarController&>& DrivingHooks::CarTriggerEnter() {
  static engine::Event<engine::Collider&, CarController&> event;
  return event;
}
// Listeners get the car's own reading by reference, before Drive uses it.
engine::Event<CarInputs&>& DrivingHooks::InputsRead() {
  static engine::Event<CarInputs&> event;
  return event;
}
engine::Event<>& DrivingHooks::TouchControlsStarted() {
  static engine::Event<> event;
  return event;
}
engine::Event<>& DrivingHooks::MenuHandlerAwake() {
  static engine::Event<> event;
  return event;
}
engine::Event<float>& DrivingHooks::LevelCompleted() {
  static engine::Event<float> event;
  return event;
}
engine::Event<CarController&>& DrivingHooks::StopSequenceBegan() {
  static engine::Event<CarController&> event;
  return event;
}
engine::Event<CarController&>& DrivingHooks::StopSequenceEnded() {
  static engine::Event<CarController&> event;
  return event;
}

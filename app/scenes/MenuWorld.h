#pragma once
// The highway behind the menu and the start-up screen: a stretch of the road with the player's
// car and a few zombies on it, in the game's own looks, seen from a little to one side of the
// car. The backdrop dims it, so the menu stays readable over it. The view swings slowly to and
// fro round the car and back, a loop with no jump in it; it moves in small steps a few times a
// second, too small to see as steps at that pace, so an idle menu is painted that often rather
// than every frame.

#include "engine/Component.h"
#include "engine/Weak.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

class MenuWorld : public engine::Component {
 public:
  // How far round from straight behind the car the view is, in degrees.
  static constexpr float kViewYaw = 14.0f;
  // How far the view swings either side of kViewYaw, in degrees, and in how many seconds it
  // goes there and back.
  static constexpr float kSwing = 5.0f;
  static constexpr float kPeriod = 48.0f;
  // How often a second the view takes its next step.
  static constexpr float kStepsPerSecond = 15.0f;

  // The view's yaw `seconds` into the menu: kViewYaw at 0, smooth, and kPeriod-periodic.
  static float YawAt(double seconds);

  static MenuWorld& Build(engine::Scene& scene);

  void Update() override;

 private:
  void Place(float yaw);

  engine::Weak<engine::GameObject> camera_;
  double start_ = 0;
  long placedStep_ = 0;
};

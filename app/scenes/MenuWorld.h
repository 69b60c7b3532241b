#pragma once
// The highway behind the menu and the start-up screen: a stretch of the road with the player's
// car and a few zombies on it, in the game's own looks, seen from a little to one side of the
// car. The backdrop dims it, so the menu stays readable over it. The view holds still: an idle
// menu is a still picture, painted once rather than every frame.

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

  static MenuWorld& Build(engine::Scene& scene);

 private:
  void Place();

  engine::Weak<engine::GameObject> camera_;
};

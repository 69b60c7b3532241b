#pragma once
// The looks of the game scene: the Visual shapes each template and road piece shows in the
// world view. Scene content calls these while it builds an object (templates through their
// builders, road pieces while the scene is made); the renderer draws the visuals, and no game
// code knows they exist.

#include <functional>
#include <string>

namespace engine {
class GameObject;
}

class GameVisuals {
 public:
  enum class Theme { City = 0, Desert = 1, Forest = 2 };

  // Makes a child of an object under construction (a template's builder or a scene's).
  using MakeChild = std::function<engine::GameObject&(engine::GameObject& parent, const std::string& name)>;

  static void PlayerCar(engine::GameObject& root);
  static void MuzzleFlash(engine::GameObject& flash);
  static void CartridgeEjection(engine::GameObject& shells);
  static void CrashSparks(engine::GameObject& sparks);
  static void RoadDust(engine::GameObject& dust);
  static void Projectile(engine::GameObject& root);
  static void TrafficCar(engine::GameObject& root);
  // On the actor's animated model, so its poses follow the animation triggers.
  static void Zombie(engine::GameObject& model, int variant);
  static void Civilian(engine::GameObject& model);
  static void Blood(engine::GameObject& root);
  static void Pickup(engine::GameObject& model);
  static void PickupEffect(engine::GameObject& effect);

  // One road segment, from its origin forward `length` units, with lane dividers between the
  // given lane centres.
  static void RoadSurface(engine::GameObject& segment, float length, float width, const float* laneX, int lanes);
  static void ThemeVariant(engine::GameObject& variant, Theme theme, float length, float roadWidth);
  static void EndPoint(engine::GameObject& end, float roadWidth);
};
